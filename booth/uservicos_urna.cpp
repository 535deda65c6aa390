/*
 * Connects the election controller to storage, sound and the two windows. Ligar installs lambdas
 * that capture this, so this object must outlive the controller's use of them. Votes go through
 * PersistirVoto with the booth's own election id forced in. The poll-worker total starts from
 * AtualizarTotalVotosOperador and grows by each commit's row count. Each position's start records
 * its id, which the number check then uses. Window and sound pointers are checked before each use;
 * Desvincular nulls the windows but keeps the sound.
 */
#include "booth/uservicos_urna.h"

#include "booth/ucontroladoreleicao.h"
#include "booth/udados_urna.h"
#include "booth/uestado_urna.h"
#include "booth/uvoz.h"
#include "core/uacesso.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/ulog.h"

namespace {

// The lines of one booth step in one transaction (one commit). Inside a transaction someone else left
// open they simply join it. A failure loses the lines, never anything else.
void EscreverLinhasJuntas(const std::function<void()>& linhas) {
  // With no Dtm, or a transaction already open, the lines run directly and share the outer commit
  // or rollback.
  if (!Dtm || Dtm->Trans.Active()) {
    linhas();
    return;
  }
  try {
    Dtm->Trans.StartTransaction();
    linhas();
    Dtm->Trans.Commit();
  } catch (...) {
    // A failure rolls back and is swallowed, so only the log lines are lost and the booth step
    // goes on.
    DesfazerTransacao();
  }
}

}  // namespace

TServicosUrna::TServicosUrna(qint64 idVotacao, IJanelaOperador* operador, IJanelaVotacao* votacao, ISomUrna* som)
    : idVotacao_(idVotacao), operador_(operador), votacao_(votacao), som_(som) {}

void TServicosUrna::Ligar(TControladorEleicao& c) {
  controlador_ = &c;
  c.OnRegistrarVoto = [this](const TGravacaoVotos& g) { return PersistirVoto(g); };
  c.OnIniciarCargo = [this](qint32 id, qint32 digitos) { CtrlIniciarCargo(id, digitos); };
  c.OnChecarNumero = [this](const QString& n) { return CtrlChecarNumero(n); };
  c.OnNumeroCompleto = [this](qint32 id, const QString& n, bool v) { CtrlNumeroCompleto(id, n, v); };
  c.OnEleitorVotou = [this](qint64 id) { CtrlEleitorVotou(id); };
  c.OnAguardando = [this] { CtrlAguardando(); };
  c.OnLog = [this](const QString& e, const QString& d) { CtrlRegistrarLog(e, d); };
  c.OnEleitorPodeVotar = [this](qint64 id) { return CtrlEleitorPodeVotar(id); };
  c.OnLoteDeLog = [](const std::function<void()>& linhas) { EscreverLinhasJuntas(linhas); };
}

void TServicosUrna::Desvincular() {
  operador_ = nullptr;
  votacao_ = nullptr;
}

TResultadoGravacao TServicosUrna::PersistirVoto(const TGravacaoVotos& g) {
  TGravacaoVotos daUrna = g;
  // Overrides whatever election id the controller passed.
  daUrna.id_votacao = idVotacao_;
  // An exception from the store leaves this method before the total changes, so a failed store
  // never counts.
  const TResultadoGravacao r = ::PersistirVoto(daUrna);
  // The display is guarded so a window error cannot make a committed store look failed.
  try {
    totalVotos_ += r.linhas;
    if (operador_) {
      operador_->MostrarTotalVotos(totalVotos_);
      if (r.linhas > 0) operador_->VotoRegistrado(r.id_grupo, r.data_hora, r.linhas);
    }
  } catch (...) {
  }
  return r;
}

void TServicosUrna::CtrlIniciarCargo(qint32 idCargo, qint32 digitos) {
  cargoAtualId_ = idCargo;
  // The device and the candidates are read fresh for every position.
  const int dispositivo = LerDispositivoVotacao(idVotacao_);
  const TConcArray lista = CarregarConcorrentes(idCargo);
  if (votacao_) {
    votacao_->CriarFrameVoto(votacao_->ModoTela(), dispositivo);
    votacao_->CarregarCargoNoFrame(digitos, lista, dispositivo);
  }
  if (som_) {
    try {
      // Stops the previous position's sound first; errors from stopping are ignored.
      som_->PararSom();
    } catch (...) {
    }
  }
  const QByteArray clipe = CarregarSomCargoBytes(idCargo);
  // With TSomUrnaVoz a non-queued play waits for its clip to end, so the position's clip follows
  // the announcement.
  if (!clipe.isEmpty() && som_) {
    som_->TocarSom(static_cast<int>(TSomUrna::voz_para), false);
    som_->TocarWavBytes(clipe, false);
  }
}

bool TServicosUrna::CtrlChecarNumero(const QString& numero) {
  // Before any position has started, every number is refused.
  if (cargoAtualId_ <= 0) return false;
  return LookupConcorrenteId(cargoAtualId_, numero) > 0;
}

void TServicosUrna::CtrlNumeroCompleto(qint32 idCargo, const QString& numero, bool valido) {
  if (som_) {
    try {
      som_->PararSom();
    } catch (...) {
    }
  }
  const bool guiada = controlador_ && controlador_->VozGuiada();
  if (guiada && som_) {
    bool ok = false;
    const int n = numero.toInt(&ok);
    // Example: "0042" parses to 42 and is spoken. Text that is not a number, or is outside
    // 0..99999, is not spoken.
    if (ok && n >= 0 && n <= 99999) som_->FalarNumero(n, false);
  }
  // A valid number plays the candidate's clip when one is stored. An invalid number plays the null
  // sound, but only with guided voice.
  if (valido) {
    const qint64 id = LookupConcorrenteId(idCargo, numero);
    if (id > 0) {
      const QByteArray clipe = CarregarSomConcorrenteBytes(id);
      if (!clipe.isEmpty() && som_) som_->TocarWavBytes(clipe, false);
    }
  } else if (guiada && som_) {
    som_->TocarSom(static_cast<int>(TSomUrna::voz_nulo), false);
  }
}

void TServicosUrna::CtrlEleitorVotou(qint64) {
  // The mark went with the session's first stored vote, in that vote's transaction.
}

void TServicosUrna::CtrlAguardando() {
  // Reads the identification setting from the database on every call. The selection is cleared
  // only when identification is on.
  if (LerIdentificaEleitor(idVotacao_) && operador_) operador_->LimparEleitorSelecionado();
}

void TServicosUrna::CtrlRegistrarLog(const QString& evento, const QString& detalhe) {
  const QString e = evento.trimmed();
  // Example: evento " abrir " gives "urna.abrir", and an empty evento gives "urna.evento".
  const QString tecnico = QStringLiteral("urna.") + (e.isEmpty() ? QStringLiteral("evento") : e);
  const QString d = detalhe.trimmed();
  const QString sentenca = d.isEmpty() ? QStringLiteral("Evento registrado.") : d;
  if (idVotacao_ < 1) RegistrarLogSistema(tecnico, sentenca);
  else RegistrarLog(tecnico, sentenca, idVotacao_);
}

bool TServicosUrna::CtrlEleitorPodeVotar(qint64 idEleitor) { return EleitorPodeVotar(idVotacao_, idEleitor); }

void TServicosUrna::AtualizarTotalVotosOperador() {
  if (idVotacao_ <= 0) return;
  // The database count replaces the running total instead of adding to it.
  totalVotos_ = ObterTotalVotosDaVotacao(idVotacao_);
  if (operador_) operador_->MostrarTotalVotos(totalVotos_);
}

bool EncerrarVotacaoDaUrna(qint64 idVotacao, bool urnaAberta) {
  // An open booth is refused before any confirmation is asked.
  if (urnaAberta) {
    Mensagem(QStringLiteral("Feche a urna antes de encerrar a votação"));
    return false;
  }
  // Only an answer of 1 goes on; any other answer cancels with nothing changed.
  if (Confirmar(QStringLiteral("Após o encerramento, não será possível registrar novos votos"),
                QStringLiteral("Esta ação não pode ser desfeita"), QStringLiteral("Tem certeza?")) != 1)
    return false;
  // The session file is consumed before the close is tried, whatever the close returns, and the
  // interrupted flag is not used here.
  ConsumirEstadoUrnaDaVotacao(idVotacao);
  return EncerrarVotacaoNoBanco(idVotacao);
}
