/*
 * Runs the voting session of a booth as a state machine between the operator window and the ballot
 * window, both reached through the IJanelaOperador and IJanelaVotacao interfaces bound in
 * VincularFormularios. The operator, or the automatic timer, releases a voter; the session then
 * walks each position (FIdxCargo) and each vote slot within it (FIdxSlot), storing every confirmed
 * vote through the OnRegistrarVoto callback in Gravar. A session file is written at release and at
 * every step so that VerificarSessaoInterrompida can detect a session cut off by a restart. Entry
 * points run inside Comando, which buffers log lines and flushes them once the outermost command
 * returns.
 */
#include "booth/ucontroladoreleicao.h"

#include <QTimer>
#include <QUuid>

#include "booth/uestado_urna.h"
#include "booth/uvoz.h"
#include "core/uapp.h"
#include "core/ulog.h"
#include "core/upontos.h"

namespace {

// Pairs a technical event code with the readable sentence written beside it in the log.
struct TEventoUrna {
  const char* codigo;
  const char* sentenca;
};

// Looked up case-insensitively in SentencaDoEvento; a code not listed gets "Evento registrado.".
const TEventoUrna kEventos[] = {
    {"controle.dispositivo", "Dispositivo de controle configurado."},
    {"auto.config", "Configuração de liberação automática atualizada."},
    {"urna.estado", "Estado da urna atualizado."},
    {"voz_modo", "Modo de voz guiada atualizado."},
    {"sessao.liberar.tentar", "Tentativa de liberar eleitor para votar."},
    {"sessao.liberar.ok", "Eleitor liberado para votar."},
    {"sessao.inicio", "Sessão de voto iniciada."},
    {"sessao.suspender", "Sessão de voto suspensa."},
    {"sessao.concluir", "Sessão de voto concluída."},
    {"cargo.iniciar", "Cargo iniciado."},
    {"cargo.proximo", "Avanço para o próximo cargo."},
    {"slot.proximo", "Avanço para o próximo voto do cargo."},
    {"voto.corrige", "Voto corrigido."},
    {"voto.confirmar", "Voto confirmado."},
    {"voto.nulos.restantes", "Sessão concluída com votos nulos para completar os votos restantes."},
    {"urna.encerrar.tentar", "Solicitação para encerrar a votação."},
    {"urna.encerrar.bloqueado", "Não foi possível encerrar a votação neste momento."},
    {"urna.encerrar.ok", "Votação encerrada."},
};

// Shown on the operator panel when VerificarSessaoInterrompida finds an unfinished session of this
// election; the \r\n splits it into two lines.
const char kAvisoInterrupcao[] =
    "Atenção: foi detectada uma sessão anterior interrompida.\r\nA urna foi reiniciada com segurança.";

}  // namespace

// The timer is a child of this object and ticks once a second while running; it only drives the
// automatic-release countdown.
TControladorEleicao::TControladorEleicao(QObject* owner) : QObject(owner) {
  FTimerAuto = new QTimer(this);
  FTimerAuto->setInterval(1000);
  FTimerAuto->setSingleShot(false);
  connect(FTimerAuto, &QTimer::timeout, this, &TControladorEleicao::TimerAutoTimer);
}

// The window pointers are only cleared here; the windows are neither closed nor deleted.
TControladorEleicao::~TControladorEleicao() {
  FTimerAuto->stop();
  FFormOperador = nullptr;
  FFormVotacao = nullptr;
}

// Codes 0 to 6 have names; any other number reads "desconhecido", which also reaches the log.
QString TControladorEleicao::NomeEstado(qint32 codigo) {
  switch (codigo) {
    case 0: return QStringLiteral("fim");
    case 1: return QStringLiteral("identificacao");
    case 2: return QStringLiteral("liberado");
    case 3: return QStringLiteral("digitando");
    case 4: return QStringLiteral("confirmacao");
    case 5: return QStringLiteral("concluida");
    case 6: return QStringLiteral("suspensa");
    default: return QStringLiteral("desconhecido");
  }
}

// Out of range gives a default TCargoInfo, as happens after ProximoSlot moves past the last
// position.
TCargoInfo TControladorEleicao::CargoAtual() const {
  if (FIdxCargo < 0 || FIdxCargo >= static_cast<int>(FCargos.size())) return TCargoInfo{};
  return FCargos[static_cast<size_t>(FIdxCargo)];
}

int TControladorEleicao::VotosDoCargoAtual() const { return CargoAtual().qtde_votos; }

// The open-session flag and an input state are both required; EstadoConcluida or EstadoSuspensa
// never count as in session.
bool TControladorEleicao::EmSessao() const {
  return FSessaoAberta && (FEstado == EstadoLiberado || FEstado == EstadoDigitando || FEstado == EstadoConfirmacao);
}

// ---------------------------------------------------------------------------------------------
// Log

QString TControladorEleicao::SentencaDoEvento(const QString& codigo, const QString& detalhe) {
  const QString c = codigo.trimmed();
  // The panel toggle gets its sentence from the detail: "show" and "hide" are told apart, any
  // other detail gets a generic line.
  if (c.compare(QLatin1String("operador.toggle"), Qt::CaseInsensitive) == 0) {
    const QString d = detalhe.trimmed();
    if (d == QLatin1String("show")) return QStringLiteral("Painel do operador exibido.");
    if (d == QLatin1String("hide")) return QStringLiteral("Painel do operador ocultado.");
    return QStringLiteral("Painel do operador alternado.");
  }
  for (const auto& e : kEventos)
    if (c.compare(QLatin1String(e.codigo), Qt::CaseInsensitive) == 0) return QString::fromUtf8(e.sentenca);
  return QStringLiteral("Evento registrado.");
}

// Lines wait in FLogPendente while a Comando runs, except during a vote's own log line
// (FNaGravacao), which is written at once inside the vote write; every failure is swallowed so
// logging never breaks the session.
void TControladorEleicao::RegistrarEvento(const QString& codigo, const QString& detalhe) {
  try {
    const QString c = codigo.trimmed();
    // Typed digits are never logged, so no candidate number reaches the log this way.
    if (c.compare(QLatin1String("voto.digito"), Qt::CaseInsensitive) == 0) return;
    // The technical text is the code, then " | " and the detail when there is one; a blank code
    // becomes "evento".
    QString tecnico = c.isEmpty() ? QStringLiteral("evento") : c;
    const QString d = detalhe.trimmed();
    if (!d.isEmpty()) tecnico += QStringLiteral(" | ") + d;
    const QString sentenca = SentencaDoEvento(c, d);
    if (FProfundidade > 0 && !FNaGravacao) FLogPendente.emplace_back(tecnico, sentenca);
    else EscreverLinha(tecnico, sentenca);
  } catch (...) {
  }
}

void TControladorEleicao::EscreverLinha(const QString& tecnico, const QString& sentenca) {
  try {
    // OnLog, when set, takes every line; otherwise a booth with no election (id below 1) writes to
    // the system log and any other to the election's log.
    if (OnLog) OnLog(tecnico, sentenca);
    else if (FIdVotacao < 1) RegistrarLogSistema(tecnico, sentenca);
    else RegistrarLog(tecnico, sentenca, FIdVotacao);
  } catch (...) {
  }
}

// The pending list is swapped into a local first, so it is empty before any write and lines added
// while writing do not disturb the loop.
void TControladorEleicao::DescarregarLog() {
  if (FLogPendente.empty()) return;
  std::vector<std::pair<QString, QString>> linhas;
  linhas.swap(FLogPendente);
  auto escrever = [this, &linhas] {
    for (const auto& [t, s] : linhas) EscreverLinha(t, s);
  };
  try {
    // OnLoteDeLog receives the writer so the owner can run all pending lines as one batch.
    if (OnLoteDeLog) OnLoteDeLog(escrever);
    else escrever();
  } catch (...) {
  }
}

// Nested Comandos only raise the depth; the log is flushed when the outermost one finishes.
// Example: LiberarEleitor calling SetEstado, which logs "urna.estado", keeps that line pending
// until the release ends.
void TControladorEleicao::Comando(const std::function<void()>& fn) {
  ++FProfundidade;
  Protegido(fn, "urna");
  if (--FProfundidade == 0) DescarregarLog();
}

// ---------------------------------------------------------------------------------------------
// Configuration

void TControladorEleicao::ConfigurarAutomatico(bool automatico, int codigo_intervalo, bool identifica) {
  FAutomatico = automatico;
  // Interval codes 0 to 3 give 3, 5, 10 and 15 seconds; any other code gives 5. Example: code 2
  // counts down from 10.
  static const int kIntervalos[] = {3, 5, 10, 15};
  FIntervalo = (codigo_intervalo >= 0 && codigo_intervalo <= 3) ? kIntervalos[codigo_intervalo] : 5;
  FContagem = 0;
  FIdentificaEleitor = identifica;
  // The operator window is told at once when bound; VincularFormularios repeats this for a window
  // bound later.
  if (FFormOperador) FFormOperador->SetIdentificaEleitor(identifica);
  RegistrarEvento(QStringLiteral("auto.config"),
                  QStringLiteral("Modo automático %1. Intervalo: %2 s. Tempo operador: %3 s. Identificação: %4.")
                      .arg(automatico ? QStringLiteral("ativado") : QStringLiteral("desativado"))
                      .arg(FIntervalo)
                      .arg(codigo_intervalo)
                      .arg(identifica ? QStringLiteral("ativada") : QStringLiteral("desativada")));
}

void TControladorEleicao::VincularFormularios(IJanelaOperador* operador, IJanelaVotacao* votacao) {
  FFormOperador = operador;
  FFormVotacao = votacao;
  // Both windows route Liberar, Suspender and Encerrar to the same three methods, so the rules are
  // the same from either window.
  if (FFormOperador) {
    TEventosOperador ev;
    ev.OnLiberar = [this] { LiberarEleitor(); };
    ev.OnSuspender = [this] { SuspenderSessao(); };
    ev.OnEncerrar = [this] { EncerrarUrna(); };
    FFormOperador->VincularEventos(ev);
    FFormOperador->SetIdentificaEleitor(FIdentificaEleitor);
  }
  if (FFormVotacao) {
    TEventosVotacao ev;
    ev.OnDigito = [this](QChar k) { ReceberDigitoControlador(k); };
    ev.OnBranco = [this] { EscolherBrancoControlador(); };
    ev.OnEscolhido = [this] { EscolherCartaoControlador(); };
    ev.OnCorrige = [this] { CorrigirControlador(); };
    ev.OnConfirma = [this](const QString& n) { ConfirmarVotoControlador(n); };
    ev.OnValidarNumero = [this](const QString& n) { return ValidarNumeroEscolhido(n); };
    ev.OnAlternarOperador = [this] { AlternarOperador(); };
    ev.OnLiberar = [this] { LiberarEleitor(); };
    ev.OnSuspender = [this] { SuspenderSessao(); };
    ev.OnEncerrar = [this] { EncerrarUrna(); };
    FFormVotacao->VincularEventos(ev);
  }
  // The reset runs inside a Comando so its state and status log lines flush together, after both
  // windows have their callbacks.
  Comando([this] { ReiniciarUrna(); });
  if (FFormVotacao) FFormVotacao->SetDispositivoControleAtual(FDispositivoControle);
  if (FFormOperador) FFormOperador->SetDispositivoOperador(FDispositivoControle);
}

// Later calls skip every window update; the windows themselves are left open.
void TControladorEleicao::Desvincular() {
  FFormOperador = nullptr;
  FFormVotacao = nullptr;
}

void TControladorEleicao::SetDispositivoControle(int dispositivo) {
  // Any value outside 0 to 2 becomes 2.
  FDispositivoControle = (dispositivo >= 0 && dispositivo <= 2) ? dispositivo : 2;
  if (FFormVotacao) FFormVotacao->SetDispositivoControleAtual(FDispositivoControle);
  if (FFormOperador) FFormOperador->SetDispositivoOperador(FDispositivoControle);
  RegistrarEvento(QStringLiteral("controle.dispositivo"), QString::number(FDispositivoControle));
}

void TControladorEleicao::SetVozGuiada(bool ligada) {
  FVozGuiada = ligada;
  if (FFormVotacao) FFormVotacao->SetModoVoz(ligada);
  RegistrarEvento(QStringLiteral("voz_modo"), ligada ? QStringLiteral("on") : QStringLiteral("off"));
}

void TControladorEleicao::SetIdVotacao(qint64 id) {
  FIdVotacao = id;
  // The interrupted-session check compares the file's election with FIdVotacao, so it runs only
  // once the id is set.
  Comando([this] { VerificarSessaoInterrompida(); });
}

void TControladorEleicao::SetCargos(const std::vector<TCargoInfo>& cargos) {
  FCargos = cargos;
  // One list of chosen numbers per position, all empty.
  FEscolhidos.assign(FCargos.size(), QStringList());
}

// ---------------------------------------------------------------------------------------------
// States

void TControladorEleicao::SetEstado(qint32 codigo) {
  // The log line is written only on a real change or on the first state ever set, while the
  // windows are refreshed on every call.
  const bool mudou = !FEstadoDefinido || codigo != FEstado;
  FEstadoDefinido = true;
  FEstado = codigo;
  if (mudou) RegistrarEvento(QStringLiteral("urna.estado"), NomeEstado(codigo));
  if (FFormOperador) FFormOperador->MostrarEstado(codigo);
  switch (codigo) {
    case EstadoFim:
      if (FFormVotacao) {
        FFormVotacao->SetAguardando(true);
        FFormVotacao->NotificarAguardando();
        FFormVotacao->SetTituloCargo(QString(), 0, 0);
      }
      // The countdown only runs for automatic release without identification; it starts from the
      // full interval each time the booth waits.
      if (FAutomatico && !FIdentificaEleitor) {
        FContagem = FIntervalo;
        FTimerAuto->start();
      } else {
        FTimerAuto->stop();
      }
      AtualizarContagemOperador();
      if (FFormVotacao) FFormVotacao->LimparEleitor();
      break;
    case EstadoIdentificacao:
      if (FFormVotacao) {
        FFormVotacao->SetAguardando(true);
        FFormVotacao->NotificarAguardando();
        FFormVotacao->SetTituloCargo(QString(), 0, 0);
      }
      // With identification the operator panel is shown at once, since the operator must pick a
      // voter before anything else.
      if (OnOperadorVisivel) OnOperadorVisivel(true, 0);
      FTimerAuto->stop();
      if (FFormVotacao) FFormVotacao->LimparEleitor();
      break;
    case EstadoLiberado:
    case EstadoDigitando:
    case EstadoConfirmacao:
      if (FFormVotacao) {
        FFormVotacao->SetAguardando(false);
        FFormVotacao->PrepararEntrada();
      }
      FTimerAuto->stop();
      break;
    default:
      if (FFormVotacao) FFormVotacao->SetAguardando(false);
      FTimerAuto->stop();
      break;
  }
  // After a finished or suspended-to-waiting session the operator panel is asked back with 3000 as
  // its second argument; during voting it is asked to hide.
  if (codigo == EstadoFim && OnOperadorVisivel) OnOperadorVisivel(true, 3000);
  if ((codigo == EstadoLiberado || codigo == EstadoDigitando || codigo == EstadoConfirmacao) && OnOperadorVisivel)
    OnOperadorVisivel(false, 0);
  if ((codigo == EstadoFim || codigo == EstadoIdentificacao) && FFormOperador) FFormOperador->LimparEleitorSelecionado();
  if (FFormOperador) {
    FFormOperador->MostrarEstado(codigo);
    // Waiting, no position is being voted.
    const bool aguardando = codigo == EstadoFim || codigo == EstadoIdentificacao;
    // Outside a session the position name is left blank, because CargoAtual still points at the
    // index of the last session.
    FFormOperador->MostrarSessao(NomeEstado(codigo), aguardando ? QString() : CargoAtual().nome);
  }
}

// Clears every field of the session, then enters the waiting state that matches identification,
// which also restarts the automatic countdown.
void TControladorEleicao::ReiniciarUrna() {
  FTimerAuto->stop();
  FContagem = 0;
  AtualizarContagemOperador();
  FSessaoAberta = false;
  FSessaoId.clear();
  FIdxCargo = 0;
  FIdxSlot = 1;
  FBrancoPendente = false;
  FHouveEntrada = false;
  FEscolhidos.assign(FCargos.size(), QStringList());  // the chosen numbers go with the session
  if (FFormOperador) {
    // While the interruption warning is pending the status line keeps it; the next release clears
    // the flag.
    if (!FAvisoInterrupcao)
      FFormOperador->MostrarStatus(FIdentificaEleitor ? QStringLiteral("Aguardando documento.")
                                                      : QStringLiteral("Aguardando liberação."));
    if (FIdentificaEleitor) FFormOperador->LimparDocumento();
  }
  SetEstado(FIdentificaEleitor ? EstadoIdentificacao : EstadoFim);
  // OnAguardando runs in its own Comando so its log lines wait with the reset's.
  if (OnAguardando) Comando([this] { OnAguardando(); });
}

void TControladorEleicao::AtualizarContagemOperador() {
  if (FFormOperador)
    FFormOperador->MostrarContagemAuto(FAutomatico && FEstado == EstadoFim && !FIdentificaEleitor, FContagem);
}

void TControladorEleicao::AtualizarPosicaoOperador() {
  if (FFormOperador)
    FFormOperador->MostrarPosicao(FIdxCargo + 1, static_cast<int>(FCargos.size()), FIdxSlot, VotosDoCargoAtual());
}

// Each tick lowers the count by one and releases when it reaches 0. Example: a 5-second interval
// releases on the fifth tick.
void TControladorEleicao::TimerAutoTimer() {
  if (FFechada) {
    FTimerAuto->stop();
    return;
  }
  // A tick that arrives in any other state or mode is ignored without stopping the timer.
  if (!FAutomatico || FIdentificaEleitor || FEstado != EstadoFim) return;
  if (FContagem > 0) --FContagem;
  AtualizarContagemOperador();
  if (FContagem < 1) {
    FTimerAuto->stop();
    LiberarEleitor();
  }
}

void TControladorEleicao::NotificarInicioCargo() {
  if (!OnIniciarCargo) return;
  const TCargoInfo c = CargoAtual();
  // A ballot that cannot be built is reported once; the step that asked for it stands.
  Comando([this, c] { OnIniciarCargo(c.id, c.digitos); });
}

// Sends the numbers already voted in the current position so the ballot can mark them; out of
// range sends an empty list.
void TControladorEleicao::EnviarEscolhidosAoFrame() {
  if (!FFormVotacao) return;
  if (FIdxCargo >= 0 && FIdxCargo < static_cast<int>(FEscolhidos.size()))
    FFormVotacao->MarcarJaEscolhidos(FEscolhidos[static_cast<size_t>(FIdxCargo)]);
  else
    FFormVotacao->MarcarJaEscolhidos(QStringList());
}

void TControladorEleicao::FecharFormularios() {
  // The pointers are cleared before Fechar, so anything called back while the windows close sees
  // no window.
  IJanelaOperador* op = FFormOperador;
  IJanelaVotacao* vot = FFormVotacao;
  FFormOperador = nullptr;
  FFormVotacao = nullptr;
  if (op) op->Fechar();
  if (vot) vot->Fechar();
}

void TControladorEleicao::AlternarOperador() {
  if (FFechada || !FFormOperador) return;
  // The wished visibility is the opposite of what the window shows now; the owner's
  // OnOperadorVisivel, when set, decides how to apply it.
  const bool desejo = !FFormOperador->Visivel();
  if (OnOperadorVisivel) Comando([this, desejo] { OnOperadorVisivel(desejo, 0); });
  else if (desejo) FFormOperador->Mostrar();
  else FFormOperador->Ocultar();
  RegistrarEvento(QStringLiteral("operador.toggle"), desejo ? QStringLiteral("show") : QStringLiteral("hide"));
}

// ---------------------------------------------------------------------------------------------
// Sound

void TControladorEleicao::TocarSomUrna(int som, bool enfileirar) {
  // Without guided voice the voice cues map to three plain tones and every other sound stays
  // silent; those tones are always queued.
  if (!FSom) return;
  try {
    if (FVozGuiada) {
      FSom->TocarSom(som, enfileirar);
      return;
    }
    switch (static_cast<TSomUrna>(som)) {
      case TSomUrna::voz_liberado:
      case TSomUrna::voz_confirmado:
        FSom->TocarSom(static_cast<int>(TSomUrna::ini), true);
        break;
      case TSomUrna::voz_corrigir:
      case TSomUrna::voz_branco:
        FSom->TocarSom(static_cast<int>(TSomUrna::num), true);
        break;
      case TSomUrna::voz_fim:
        FSom->TocarSom(static_cast<int>(TSomUrna::fim), true);
        break;
      default:
        break;
    }
  } catch (...) {
  }
}

void TControladorEleicao::FalarDigito(QChar digito, bool enfileirar) {
  if (!FSom) return;
  try {
    if (FVozGuiada) {
      // With guided voice a non-digit key says nothing; without it every key gives the same tone.
      const int n = digito.isDigit() ? digito.digitValue() : -1;
      if (n >= 0) FSom->FalarNumero(n, enfileirar);
    } else {
      FSom->TocarSom(static_cast<int>(TSomUrna::num), true);
    }
  } catch (...) {
  }
}

void TControladorEleicao::PararSom() {
  if (!FSom) return;
  try {
    FSom->PararSom();
  } catch (...) {
  }
}

// ---------------------------------------------------------------------------------------------
// Session file

void TControladorEleicao::SalvarEstadoUrna() {
  // Written at release, at session start and at each slot and position change, so a restart finds
  // the last step reached.
  TArquivoEstadoUrna d;
  d.id_votacao = FIdVotacao;
  d.sessao_id = FSessaoId;
  d.idx_cargo = FIdxCargo;
  d.idx_slot = FIdxSlot;
  d.identifica_eleitor = FIdentificaEleitor;
  d.modo_teste = FModoTeste;
  ::SalvarEstadoUrna(QStringLiteral("em_sessao"), d);
}

void TControladorEleicao::VerificarSessaoInterrompida() {
  // Every outcome except a recognised interrupted session of this election simply deletes the
  // file.
  const TLeituraEstadoUrna l = LerEstadoUrna();
  if (!l.existe) {
    // A temporary file alone is the remains of a first write that never landed.
    ApagarEstadoUrna();
    return;
  }
  try {
    if (!l.legivel) {
      ApagarEstadoUrna();
      return;
    }
    // A file of another election is logged against that election before deletion; an id of 0 on
    // either side skips this comparison.
    if (l.id_votacao != 0 && FIdVotacao != 0 && l.id_votacao != FIdVotacao) {
      if (l.estado == QLatin1String("em_sessao")) RegistrarSessaoInterrompida(l.id_votacao, l.sessao_id);
      ApagarEstadoUrna();
      return;
    }
    if (l.estado != QLatin1String("em_sessao")) {
      ApagarEstadoUrna();
      return;
    }
    // The interruption is logged as a suspension of this election, with the old session id.
    RegistrarEvento(QStringLiteral("sessao.suspender"), QStringLiteral("interrompida sessao=") + l.sessao_id);
    FAvisoInterrupcao = true;
    if (FFormOperador) {
      FFormOperador->Mostrar();
      FFormOperador->MostrarStatus(QString::fromUtf8(kAvisoInterrupcao));
    }
    ApagarEstadoUrna();
    ReiniciarUrna();
  } catch (...) {
    ApagarEstadoUrna();
  }
}

// ---------------------------------------------------------------------------------------------
// Storage

qint64 TControladorEleicao::EleitorAMarcar() const {
  return (!FModoTeste && FIdentificaEleitor && FIdEleitor > 0) ? FIdEleitor : 0;
}

bool TControladorEleicao::Gravar(TGravacaoVotos& g) {
  g.id_votacao = FIdVotacao;
  g.id_grupo = FIdGrupo;
  g.id_eleitor = EleitorAMarcar();
  // The lines of the step so far go first, so the log keeps its order.
  DescarregarLog();
  if (g.linhaDoLog) {
    auto linha = g.linhaDoLog;
    // The wrapper marks the line as part of the recording, so RegistrarEvento writes it at once
    // instead of leaving it pending.
    g.linhaDoLog = [this, linha] {
      FNaGravacao = true;
      linha();
      FNaGravacao = false;
    };
  }
  if (FModoTeste) {
    // A test booth records nothing; its log line is written as in a real one.
    if (g.linhaDoLog) g.linhaDoLog();
    return true;
  }
  // In a real booth the log line runs only if OnRegistrarVoto calls it; without the callback the
  // error is raised and handled inside Protegido under "urna.voto".
  const bool ok = Protegido(
      [this, &g] {
        if (!OnRegistrarVoto)
          throw std::runtime_error("A urna não está ligada ao banco de dados. O voto não foi registrado.");
        OnRegistrarVoto(g);
      },
      "urna.voto");
  // Reset after the call as well, in case the log line's run was cut short by a failure.
  FNaGravacao = false;
  return ok;
}

bool TControladorEleicao::RegistrarVotoAtual(qint32 tipo, const QString& numero) {
  const TCargoInfo c = CargoAtual();
  TGravacaoVotos g;
  // A blank vote stores an empty number whatever was typed.
  g.votos.push_back(TVotoSlot{c.id, FIdxSlot, tipo, tipo == VotoBranco ? QString() : numero});
  // The same line for every type: neither the type nor the number can be read from the log.
  const QString detalhe = QStringLiteral("sessao=") + FSessaoId + QStringLiteral(" cargo=") + QString::number(c.id) +
                          QStringLiteral(" slot=") + QString::number(FIdxSlot) + QLatin1Char('/') +
                          QString::number(VotosDoCargoAtual());
  g.linhaDoLog = [this, detalhe] { RegistrarEvento(QStringLiteral("voto.confirmar"), detalhe); };
  return Gravar(g);
}

bool TControladorEleicao::RegistrarNulosRestantes() {
  TGravacaoVotos g;
  const TCargoInfo atual = CargoAtual();
  // Nulls for the rest of this position and every slot of every later position. Example: slot 2 of
  // a position with 3 votes, then one later position of 1 vote, stores 3 nulls.
  for (int s = FIdxSlot; s <= atual.qtde_votos; ++s) g.votos.push_back(TVotoSlot{atual.id, s, VotoNulo, QString()});
  for (size_t i = static_cast<size_t>(FIdxCargo) + 1; i < FCargos.size(); ++i)
    for (int s = 1; s <= FCargos[i].qtde_votos; ++s)
      g.votos.push_back(TVotoSlot{FCargos[i].id, s, VotoNulo, QString()});
  // The detail names only the current position, not how many nulls were stored.
  const QString detalhe = QStringLiteral("cargo=") + QString::number(atual.id);
  g.linhaDoLog = [this, detalhe] { RegistrarEvento(QStringLiteral("voto.nulos.restantes"), detalhe); };
  return Gravar(g);
}

bool TControladorEleicao::NumeroJaEscolhido(const QString& numero) const {
  // An index outside the lists is treated as no number chosen.
  if (FIdxCargo < 0 || FIdxCargo >= static_cast<int>(FEscolhidos.size())) return false;
  return FEscolhidos[static_cast<size_t>(FIdxCargo)].contains(numero, Qt::CaseSensitive);
}

void TControladorEleicao::GuardarNumeroEscolhido(const QString& numero) {
  if (FIdxCargo < 0 || FIdxCargo >= static_cast<int>(FEscolhidos.size())) return;
  FEscolhidos[static_cast<size_t>(FIdxCargo)].append(numero);
}

// ---------------------------------------------------------------------------------------------
// Session

void TControladorEleicao::LiberarEleitor() {
  if (FFechada) return;
  // Everything runs inside one Comando, so the attempt line and every state line of the release
  // flush together.
  Comando([this] {
    RegistrarEvento(QStringLiteral("sessao.liberar.tentar"), QStringLiteral("estado=") + NomeEstado(FEstado));
    // Only a waiting booth can release; a release during a session is only logged.
    if (FEstado != EstadoFim && FEstado != EstadoIdentificacao) return;
    FTimerAuto->stop();
    FContagem = 0;
    AtualizarContagemOperador();
    if (FIdentificaEleitor) {
      const qint64 id = FFormOperador ? FFormOperador->IdEleitorSelecionado() : 0;
      // No voter selected: the operator is asked for the document and the booth keeps waiting.
      if (id == 0) {
        if (FFormOperador) FFormOperador->PedirDocumento();
        return;
      }
      if (OnEleitorPodeVotar) {
        bool pode = false;
        // A failure of the check ends the release without a message of its own here.
        if (!Protegido([&] { pode = OnEleitorPodeVotar(id); }, "urna.liberar")) return;
        if (!pode) {
          if (FFormOperador) FFormOperador->MostrarEleitorJaVotou();
          return;
        }
      }
      FIdEleitor = id;
      FIdGrupo = FFormOperador ? FFormOperador->IdGrupoSelecionado() : 0;
      if (FFormVotacao) FFormVotacao->SetEleitor(FFormOperador ? FFormOperador->NomeEleitor().trimmed() : QString());
    } else {
      FIdEleitor = 0;
      FIdGrupo = 0;
      if (FFormVotacao) FFormVotacao->LimparEleitor();
    }
    FAvisoInterrupcao = false;
    FHouveEntrada = false;
    // A fresh session id without braces ties together the log lines and the session file of this
    // voter.
    FSessaoId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SalvarEstadoUrna();
    TocarSomUrna(static_cast<int>(TSomUrna::voz_liberado), true);
    RegistrarEvento(QStringLiteral("sessao.inicio"), QStringLiteral("sessao=") + FSessaoId + QStringLiteral(" cargo=") +
                                                         QString::number(FCargos.empty() ? 0 : FCargos.front().id));
    RegistrarEvento(QStringLiteral("sessao.liberar.ok"), QStringLiteral("sessao=") + FSessaoId);
    SetEstado(EstadoLiberado);
    IniciarSessao();
    if (FFormVotacao) {
      try {
        FFormVotacao->MostrarParaVotar();
      } catch (...) {
      }
    }
  });
}

void TControladorEleicao::IniciarSessao() {
  // With no position configured a default one of 2 digits and 1 vote is added, so a session always
  // has a position to vote.
  if (FCargos.empty()) {
    TCargoInfo padrao;
    padrao.id = 0;
    padrao.nome = QStringLiteral("Cargo");
    padrao.digitos = 2;
    padrao.qtde_votos = 1;
    padrao.repetir = false;
    FCargos.push_back(padrao);
  }
  // The lists of chosen numbers are rebuilt here because the default position may have just been
  // added.
  FEscolhidos.assign(FCargos.size(), QStringList());
  FIdxCargo = 0;
  FIdxSlot = 1;
  FBrancoPendente = false;
  if (FFormVotacao) {
    FFormVotacao->MostrarConfirmacao(false);
    FFormVotacao->LimparEntrada();
    FFormVotacao->PrepararEntrada();
  }
  // The session is marked open before its state is saved, so an interruption from here on is found
  // on restart.
  FSessaoAberta = true;
  SalvarEstadoUrna();
  SetEstado(EstadoDigitando);
  AtualizarPosicaoOperador();
  const TCargoInfo c = CargoAtual();
  if (FFormVotacao) FFormVotacao->SetTituloCargo(c.nome, FIdxSlot, c.qtde_votos);
  NotificarInicioCargo();
  EnviarEscolhidosAoFrame();
}

void TControladorEleicao::ReceberDigitoControlador(QChar key) {
  if (FFechada || !FSessaoAberta || (FEstado != EstadoDigitando && FEstado != EstadoConfirmacao)) return;
  // While a blank waits for confirmation, digits are ignored.
  if (FBrancoPendente) return;
  Comando([this, key] {
    FHouveEntrada = true;
    FalarDigito(key, false);
    if (!FFormVotacao) return;
    const QString numero = FFormVotacao->GetNumeroDigitado();
    const TCargoInfo c = CargoAtual();
    // The classic ballot (ModoTela 0) waits for every digit. Example: a 2-digit position stays in
    // typing after "1" and moves to confirmation after "12"; the cards ballot moves on any digit.
    if (FFormVotacao->ModoTela() == 0 && numero.size() < c.digitos) {
      SetEstado(EstadoDigitando);
      return;
    }
    bool valido = true;
    if (OnChecarNumero && !numero.isEmpty()) valido = OnChecarNumero(numero);
    SetEstado(EstadoConfirmacao);
    // The nested Comando runs at once, so capturing numero and c by reference is sound.
    if (OnNumeroCompleto && !numero.isEmpty()) Comando([&] { OnNumeroCompleto(c.id, numero, valido); });
    TocarSomUrna(static_cast<int>(TSomUrna::voz_confirme), true);
    if (FFormVotacao) FFormVotacao->MostrarConfirmacao(true);
  });
}

void TControladorEleicao::EscolherBrancoControlador() {
  // A blank can be chosen before or while typing, but not once a choice awaits confirmation.
  if (FFechada || !FSessaoAberta || (FEstado != EstadoLiberado && FEstado != EstadoDigitando)) return;
  Comando([this] {
    FHouveEntrada = true;
    FBrancoPendente = true;
    TocarSomUrna(static_cast<int>(TSomUrna::voz_branco), false);
    TocarSomUrna(static_cast<int>(TSomUrna::voz_confirme), true);
    SetEstado(EstadoConfirmacao);
    if (FFormVotacao) FFormVotacao->MostrarConfirmacao(true);
  });
}

void TControladorEleicao::EscolherCartaoControlador() {
  if (FFechada || !FSessaoAberta || (FEstado != EstadoLiberado && FEstado != EstadoDigitando)) return;
  if (FBrancoPendente) return;
  Comando([this] {
    // The ballot speaks the card itself; here only the state moves, as for any other choice.
    FHouveEntrada = true;
    SetEstado(EstadoConfirmacao);
    if (FFormVotacao) FFormVotacao->MostrarConfirmacao(true);
  });
}

void TControladorEleicao::CorrigirControlador() {
  // Correction clears a pending blank and the typed number, then asks the owner to set up the same
  // position again.
  if (FFechada || !FSessaoAberta || (FEstado != EstadoDigitando && FEstado != EstadoConfirmacao)) return;
  Comando([this] {
    FHouveEntrada = true;
    PararSom();
    TocarSomUrna(static_cast<int>(TSomUrna::voz_corrigir), false);
    FBrancoPendente = false;
    if (FFormVotacao) {
      FFormVotacao->LimparEntrada();
      FFormVotacao->MostrarConfirmacao(false);
    }
    RegistrarEvento(QStringLiteral("voto.corrige"), QString());
    SetEstado(EstadoDigitando);
    NotificarInicioCargo();
  });
}

bool TControladorEleicao::ValidarNumeroEscolhido(const QString& numero) {
  if (FFechada) return false;
  if (FSessaoAberta) FHouveEntrada = true;
  // A position with repetir accepts any number again; otherwise a number already voted in this
  // position is refused.
  if (CargoAtual().repetir) return true;
  return !NumeroJaEscolhido(numero);
}

void TControladorEleicao::ConfirmarVotoControlador(const QString& numero) {
  if (FFechada || !FSessaoAberta || (FEstado != EstadoDigitando && FEstado != EstadoConfirmacao)) return;
  Comando([this, numero] {
    FHouveEntrada = true;
    PararSom();
    if (FBrancoPendente) {
      // On a failure the blank stays pending and the voter confirms again.
      if (!RegistrarVotoAtual(VotoBranco, QString())) return;
      FBrancoPendente = false;
      TocarSomUrna(static_cast<int>(TSomUrna::voz_confirmado), true);
      ProximoSlot();
      return;
    }
    bool valido = true;
    if (OnChecarNumero) valido = OnChecarNumero(numero);
    const TCargoInfo c = CargoAtual();
    // A repeated number is refused before anything is stored and the voter types again in the same
    // slot.
    if (!c.repetir && NumeroJaEscolhido(numero)) {
      if (FFormVotacao) {
        FFormVotacao->MostrarRecusa(numero);
        FFormVotacao->LimparEntrada();
      }
      SetEstado(EstadoDigitando);
      return;
    }
    // On a failed store nothing moves: the slot, the state and the chosen list stay as they were,
    // so confirming again retries.
    if (!RegistrarVotoAtual(valido ? VotoValido : VotoNulo, numero)) return;
    if (valido) {
      TocarSomUrna(static_cast<int>(TSomUrna::voz_confirmado), true);
      // Only valid numbers are remembered, so a null number may be typed again in the same
      // position.
      if (!c.repetir) GuardarNumeroEscolhido(numero);
    } else if (FVozGuiada) {
      TocarSomUrna(static_cast<int>(TSomUrna::voz_nulo), true);
    } else {
      // Without guided voice a null vote sounds like any other.
      TocarSomUrna(static_cast<int>(TSomUrna::voz_confirmado), true);
    }
    ProximoSlot();
  });
}

// Saves the state before deciding where to go. Example: a position with 2 votes moves to slot 2
// after slot 1, and after slot 2 the index 3 passes the count, so the next position starts.
void TControladorEleicao::ProximoSlot() {
  ++FIdxSlot;
  SalvarEstadoUrna();
  const TCargoInfo c = CargoAtual();
  RegistrarEvento(QStringLiteral("slot.proximo"),
                  QStringLiteral("cargo=%1 slot=%2/%3").arg(c.id).arg(FIdxSlot).arg(VotosDoCargoAtual()));
  if (FIdxSlot <= c.qtde_votos) {
    FBrancoPendente = false;
    TocarSomUrna(static_cast<int>(TSomUrna::voz_liberado), true);
    SetEstado(EstadoDigitando);
    AtualizarPosicaoOperador();
    if (FFormVotacao) {
      FFormVotacao->MostrarConfirmacao(false);
      FFormVotacao->LimparEntrada();
      FFormVotacao->PrepararEntrada();
      FFormVotacao->SetTituloCargo(c.nome, FIdxSlot, c.qtde_votos);
    }
    NotificarInicioCargo();
    EnviarEscolhidosAoFrame();
    return;
  }
  ++FIdxCargo;
  // After the last position the index equals the list size, so CargoAtual returns the default
  // position until the reset.
  if (FIdxCargo < static_cast<int>(FCargos.size())) {
    SalvarEstadoUrna();
    RegistrarEvento(QStringLiteral("cargo.proximo"), QStringLiteral("idx=%1").arg(FIdxCargo + 1));
    TocarSomUrna(static_cast<int>(TSomUrna::voz_liberado), true);
    IniciarCargo();
  } else {
    SetEstado(EstadoConcluida);
    RegistrarEvento(QStringLiteral("sessao.concluir"), QStringLiteral("sessao=") + FSessaoId);
    ConcluirSessao();
  }
}

// Each new position starts again from slot 1 with no pending blank.
void TControladorEleicao::IniciarCargo() {
  const TCargoInfo c = CargoAtual();
  RegistrarEvento(QStringLiteral("cargo.iniciar"), QStringLiteral("id=%1 nome=%2 votos=%3 repetir=%4")
                                                       .arg(c.id)
                                                       .arg(c.nome)
                                                       .arg(c.qtde_votos)
                                                       .arg(c.repetir ? QStringLiteral("True") : QStringLiteral("False")));
  FIdxSlot = 1;
  FBrancoPendente = false;
  SetEstado(EstadoDigitando);
  AtualizarPosicaoOperador();
  if (FFormVotacao) {
    FFormVotacao->MostrarConfirmacao(false);
    FFormVotacao->LimparEntrada();
    FFormVotacao->PrepararEntrada();
    FFormVotacao->SetTituloCargo(c.nome, 1, c.qtde_votos);
  }
  EnviarEscolhidosAoFrame();
  NotificarInicioCargo();
}

void TControladorEleicao::ConcluirSessao() {
  // The voter was marked with the session's first stored vote; the event tells the owner the
  // session ended.
  if (!FModoTeste && FIdentificaEleitor && FIdEleitor > 0 && OnEleitorVotou) {
    const qint64 id = FIdEleitor;
    Comando([this, id] { OnEleitorVotou(id); });
  }
  // The session file goes before the reset, so a restart after this point finds no interrupted
  // session.
  ApagarEstadoUrna();
  FIdEleitor = 0;
  FIdGrupo = 0;
  TocarSomUrna(static_cast<int>(TSomUrna::voz_fim), true);
  ReiniciarUrna();
}

void TControladorEleicao::SuspenderSessao() {
  if (FFechada) return;
  Comando([this] {
    RegistrarEvento(QStringLiteral("sessao.suspender"), QStringLiteral("estado=") + NomeEstado(FEstado));
    // Suspension is only possible in a live session; otherwise the operator sees why and nothing
    // changes.
    if (!EmSessao()) {
      if (FFormOperador) FFormOperador->MostrarStatus(QStringLiteral("Não há sessão ativa para suspender."));
      return;
    }
    // Before any input of the voter (a mistaken or automatic release) nothing is stored.
    if (FHouveEntrada) {
      PontoDeTeste("urna.suspender");
      // The nulls fill the rest of the ballot so a suspended voter's session is complete in the
      // stored votes.
      RegistrarNulosRestantes();  // a failure was shown; the session ends all the same
    }
    ApagarEstadoUrna();
    FIdEleitor = 0;
    FIdGrupo = 0;
    SetEstado(EstadoSuspensa);
    ReiniciarUrna();
  });
}

void TControladorEleicao::EncerrarUrna() {
  if (FFechada) return;
  Comando([this] {
    RegistrarEvento(QStringLiteral("urna.encerrar.tentar"), QStringLiteral("estado=") + NomeEstado(FEstado));
    // A live session blocks closing; it has to be suspended first.
    if (EmSessao()) {
      if (FFormOperador)
        FFormOperador->MostrarStatus(
            QStringLiteral("Não é possível fechar a urna com uma sessão aberta.\r\nSuspenda o voto antes de fechar."));
      RegistrarEvento(QStringLiteral("urna.encerrar.bloqueado"), QStringLiteral("sessao_aberta ") + NomeEstado(FEstado));
      return;
    }
    if (FEstado == EstadoFim || FEstado == EstadoIdentificacao || FEstado == EstadoSuspensa) {
      RegistrarEvento(QStringLiteral("urna.encerrar.ok"), QString());
      ApagarEstadoUrna();
      // Once set, FFechada makes every entry point return early and the timer stop on its next
      // tick.
      FFechada = true;
      FTimerAuto->stop();
      FecharFormularios();
      return;
    }
    // Any other state, such as EstadoConcluida, also blocks closing with a generic message.
    if (FFormOperador) FFormOperador->MostrarStatus(QStringLiteral("Não é possível fechar a urna neste momento."));
    RegistrarEvento(QStringLiteral("urna.encerrar.bloqueado"), NomeEstado(FEstado));
  });
}
