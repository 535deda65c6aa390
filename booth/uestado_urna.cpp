/*
 * Stores the booth's session marker as one INI section named urna and reads it back.
 * SalvarEstadoUrna writes it and ApagarEstadoUrna removes it. At closing,
 * ConsumirEstadoUrnaDaVotacao reads it, logs a session that never ended, then deletes the file.
 * Every path goes through CaminhoEstadoUrna, so with no data folder nothing is written, read or
 * deleted.
 */
#include "booth/uestado_urna.h"

#include <QDir>
#include <QFile>

#include "core/uini.h"
#include "core/ulog.h"
#include "core/upastas.h"
#include "core/urelogio.h"

namespace {
const QString kSecao = QStringLiteral("urna");
QString Booleano(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

QString CaminhoEstadoUrna() {
  if (PastaDados.isEmpty()) return QString();
  QDir().mkpath(PastaDados);
  return PastaDados + QStringLiteral("urna_estado.ini");
}

bool SalvarEstadoUrna(const QString& estado, const TArquivoEstadoUrna& d) {
  const QString caminho = CaminhoEstadoUrna();
  if (caminho.isEmpty()) return false;
  try {
    // versao and data_hora are written, but LerEstadoUrna reads back only estado, id_votacao and
    // sessao_id.
    GravarArquivoIni(caminho, kSecao,
                     {{QStringLiteral("versao"), QStringLiteral("1")},
                      {QStringLiteral("estado"), estado},
                      {QStringLiteral("id_votacao"), QString::number(d.id_votacao)},
                      {QStringLiteral("sessao_id"), d.sessao_id},
                      {QStringLiteral("idx_cargo"), QString::number(d.idx_cargo)},
                      {QStringLiteral("idx_slot"), QString::number(d.idx_slot)},
                      {QStringLiteral("identifica_eleitor"), Booleano(d.identifica_eleitor)},
                      {QStringLiteral("modo_teste"), Booleano(d.modo_teste)},
                      {QStringLiteral("data_hora"), AgoraLocal().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
    return true;
  } catch (...) {
    // Removes the writer's leftover .tmp so a failed write leaves no partial file behind.
    QFile::remove(caminho + QStringLiteral(".tmp"));
    return false;
  }
}

void ApagarEstadoUrna() {
  const QString caminho = CaminhoEstadoUrna();
  if (caminho.isEmpty()) return;
  QFile::remove(caminho);
  QFile::remove(caminho + QStringLiteral(".tmp"));
}

TLeituraEstadoUrna LerEstadoUrna() {
  TLeituraEstadoUrna r;
  const QString caminho = CaminhoEstadoUrna();
  if (caminho.isEmpty() || !QFile::exists(caminho)) return r;
  // existe is set before reading, so a file that fails to read reports existe true and legivel
  // false.
  r.existe = true;
  try {
    r.estado = LerValorArquivoIni(caminho, kSecao, QStringLiteral("estado"), QString()).toLower().trimmed();
    bool ok = false;
    const qint64 id =
        LerValorArquivoIni(caminho, kSecao, QStringLiteral("id_votacao"), QStringLiteral("0")).trimmed().toLongLong(&ok);
    // An unparsable id becomes 0, which ConsumirEstadoUrnaDaVotacao treats as matching any
    // election.
    r.id_votacao = ok ? id : 0;
    r.sessao_id = LerValorArquivoIni(caminho, kSecao, QStringLiteral("sessao_id"), QString());
    r.legivel = true;
  } catch (...) {
    r.legivel = false;
  }
  return r;
}

void RegistrarSessaoInterrompida(qint64 idVotacao, const QString& sessaoId) {
  const QString tecnico = QStringLiteral("urna.sessao.suspender | interrompida sessao=") + sessaoId.trimmed();
  const QString sentenca = QStringLiteral("Sessão de voto suspensa.");
  try {
    // Ids below 1 have no election to file under, so the line goes to the system log.
    if (idVotacao < 1) RegistrarLogSistema(tecnico, sentenca);
    else RegistrarLog(tecnico, sentenca, idVotacao);
  } catch (...) {
  }
}

bool ConsumirEstadoUrnaDaVotacao(qint64 idVotacao) {
  const TLeituraEstadoUrna l = LerEstadoUrna();
  if (!l.existe) return false;
  // Example: a file for election 7 seen while closing 9 is kept and gives false. A file with id 0,
  // or an unreadable one, is consumed.
  if (l.legivel && l.id_votacao != 0 && idVotacao != 0 && l.id_votacao != idVotacao) return false;
  // An unreadable file is deleted without a log line, since its state is unknown.
  const bool interrompida = l.legivel && l.estado == QLatin1String("em_sessao");
  if (interrompida) RegistrarSessaoInterrompida(idVotacao, l.sessao_id);
  ApagarEstadoUrna();
  return interrompida;
}
