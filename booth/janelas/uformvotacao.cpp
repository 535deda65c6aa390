/*
 * Builds and drives the voter's window. It has a fixed 150 px header laid out by hand, a host for
 * the current ballot frame, and one label, Lfim, for the waiting and end texts; Lfim shares the
 * space below the header with that host. The controller's settings either go straight to the
 * current frame or are kept in fields, so a frame created later gets them too. The frame's events
 * come back through callbacks that speak only while that frame is current and a session is open.
 * SetAguardando switches between session and waiting, and leaving a session shows FIM for 10 s
 * before the poll worker's key instructions. Keys are read first as poll-worker commands, then as
 * voter input, and the owner's tear-down runs once, only through Fechar.
 */
#include "booth/janelas/uformvotacao.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "booth/janelas/uframe_voto_cartaz.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "booth/janelas/uteclas_urna.h"
#include "booth/plataforma_janelas.h"

namespace {

// Used by both the header's layout and the height left for Lfim's text in AjustarFonteFim.
constexpr int kAlturaCabecalho = 150;
constexpr int kTamanhoFimDesenho = 200;  // Lfim's font at design, in pixels
// Subtracted twice from the width but once from the height in AjustarFonteFim, because the header
// already sits above the text.
constexpr int kMargemFim = 20;           // kept free on each side of the waiting and end texts

// The size is clamped to at least 1 px, since a pixel size must be positive; AjustarFonteFim asks
// for sizes from 6 px up.
QFont FontePx(int px, bool negrito) {
  QFont f;
  f.setPixelSize(std::max(1, px));
  f.setBold(negrito);
  return f;
}

void CorDoTexto(QLabel* l, TColor cor) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, CorParaQColor(cor));
  l->setPalette(p);
}

// Auto-fill is required: without it a plain QWidget does not paint its Window role and the
// parent's colour shows through.
void CorDeFundo(QWidget* w, TColor cor) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, CorParaQColor(cor));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

}  // namespace

TFormVotacao::TFormVotacao(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormVotacao"));
  setWindowTitle(QStringLiteral("Votação"));
  // Only a top-level window gets the frameless flags; with a parent it stays an ordinary child
  // widget.
  if (!parent) setWindowFlags(Qt::Window | Qt::FramelessWindowHint);  // no border, no border icons
  resize(1024, 600);
  FCor = CorBranca;
  CorDeFundo(this, FCor);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  Pvotacao = new QWidget(this);
  Pvotacao->setObjectName(QStringLiteral("Pvotacao"));
  Pvotacao->setFixedHeight(kAlturaCabecalho);
  CorDeFundo(Pvotacao, FCor);
  // The header is laid out by hand, so each of its resizes is caught in eventFilter to place the
  // labels again.
  Pvotacao->installEventFilter(this);

  IlogoP = new QLabel(Pvotacao);
  IlogoP->setObjectName(QStringLiteral("IlogoP"));
  IlogoP->setScaledContents(true);
  IlogoP->setPixmap(QPixmap(QStringLiteral(":/imagens/logo.png")));
  IlogoP->installEventFilter(this);

  Linst = new QLabel(Pvotacao);
  Linst->setObjectName(QStringLiteral("Linst"));
  Linst->setFont(FontePx(32, true));
  Ldoc = new QLabel(Pvotacao);
  Ldoc->setObjectName(QStringLiteral("Ldoc"));
  Ldoc->setFont(FontePx(19, true));
  Ltitulo = new QLabel(QStringLiteral("Votação"), Pvotacao);
  Ltitulo->setObjectName(QStringLiteral("Ltitulo"));
  Ltitulo->setFont(FontePx(33, true));
  for (QLabel* l : {Linst, Ldoc, Ltitulo}) CorDoTexto(l, RGBToColor(34, 34, 34));

  PanelHost = new QWidget(this);
  PanelHost->setObjectName(QStringLiteral("PanelHost"));
  auto* layHost = new QVBoxLayout(PanelHost);
  layHost->setContentsMargins(0, 0, 0, 0);
  layHost->setSpacing(0);
  CorDeFundo(PanelHost, FCor);

  Lfim = new QLabel(QStringLiteral("FIM"), this);
  Lfim->setObjectName(QStringLiteral("Lfim"));
  Lfim->setAlignment(Qt::AlignCenter);
  Lfim->setFont(FontePx(kTamanhoFimDesenho, false));
  // The text is fitted to the window, never the other way round.
  Lfim->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  CorDoTexto(Lfim, RGBToColor(34, 34, 34));

  lay->addWidget(Pvotacao);
  lay->addWidget(PanelHost, 1);
  // Both take the stretch below the header; SetAguardando hides PanelHost while waiting and Lfim
  // during a session, so one fills the space.
  lay->addWidget(Lfim, 1);

  // FormCreate
  PanelHost->setVisible(true);
  PanelHost->setEnabled(true);
  // With the 200 px design font this is 200. The FIM screen uses it as is, and the waiting screen
  // uses a third of it.
  FTamanhoFim = Lfim->font().pixelSize() > 0 ? Lfim->font().pixelSize() : 0;
  FTimerFim = new QTimer(this);
  FTimerFim->setSingleShot(true);
  // MostrarTelaFim sets the interval to 10 s before every start.
  FTimerFim->setInterval(5000);
  connect(FTimerFim, &QTimer::timeout, this, [this] { TimerFimTimer(); });
  Lfim->hide();

  new TFiltroTeclas(this, [this](QWidget* alvo, QKeyEvent* e) {
    // Keys bound for a widget of another top-level window are not handled here, and false leaves
    // them to that window.
    if (alvo->window() != this) return false;
    return TratarTecla(e);
  });
  ArranjarCabecalho();
}

TFormVotacao::~TFormVotacao() {
  // A ballot still waiting for its deferred deletion is not ours any more; the current one goes with
  // PanelHost.
  FFrame = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Header

void TFormVotacao::ArranjarCabecalho() {
  // Worked for a 1024 px header: the logo fills 10..150, the text lines start at x 170 and are 834
  // px wide, and the title starts at x 200, y 100 and is 804 px wide. The max(0, …) keeps widths
  // from going negative on narrow windows.
  const int w = Pvotacao->width();
  IlogoP->setGeometry(10, 5, 140, 140);
  const int xTexto = 10 + 140 + 20;
  Linst->setGeometry(xTexto, 12, std::max(0, w - xTexto - 20), 42);
  Ldoc->setGeometry(xTexto, 56, std::max(0, w - xTexto - 20), 26);
  const int xTitulo = 10 + 140 + 50;
  Ltitulo->setGeometry(xTitulo, kAlturaCabecalho - 50, std::max(0, w - xTitulo - 20), 44);
}

bool TFormVotacao::eventFilter(QObject* obj, QEvent* e) {
  if (obj == IlogoP && e->type() == QEvent::MouseButtonDblClick) {
    IlogoPDblClick();
    return true;
  }
  if (obj == Pvotacao && e->type() == QEvent::Resize) ArranjarCabecalho();
  return QWidget::eventFilter(obj, e);
}

void TFormVotacao::IlogoPDblClick() {
  if (FEventos.OnAlternarOperador) FEventos.OnAlternarOperador();
}

void TFormVotacao::AplicarIdentidade(TColor cor, TColor corTexto, const QImage& logo, const QString& inst,
                                     const QString& doc) {
  // clNone and clDefault keep the current colours. Frames created later take FCor in
  // CriarFrameVoto.
  if (cor != clNone && cor != clDefault) {
    FCor = ColorToRGB(cor);
    CorDeFundo(this, FCor);
    CorDeFundo(Pvotacao, FCor);
    CorDeFundo(PanelHost, FCor);
    if (FFrame) CorDeFundo(FFrame, FCor);
  }
  if (corTexto != clNone && corTexto != clDefault)
    for (QLabel* l : {Ltitulo, Lfim, Linst, Ldoc}) CorDoTexto(l, ColorToRGB(corTexto));
  if (!logo.isNull()) IlogoP->setPixmap(QPixmap::fromImage(logo));
  Linst->setText(inst);
  Ldoc->setText(doc);
}

// ---------------------------------------------------------------------------------------------
// Waiting and end screens

QString TFormVotacao::TextoAguardando(int dispositivoControle, bool operadorEmOutroMonitor) {
  switch (dispositivoControle) {
    case 0: return QStringLiteral("Liberar o voto: F1\nFechar urna: F4\nSuspender voto: F5");
    case 1: return QStringLiteral("Liberar o voto: + no teclado numérico\nFechar urna: *\nSuspender voto: -");
    case 2:
      // On two monitors the buttons stay in the poll worker's window, always shown.
      if (operadorEmOutroMonitor) return QStringLiteral("Liberar o voto: use o botão na Tela Mesário, no outro monitor");
      return QStringLiteral(
          "Liberar o voto: use o botão no canto inferior esquerdo\nPara exibir os botões, dê duplo clique no logo");
    default: return QStringLiteral("Liberar o voto: pressione o comando de liberação");
  }
}

void TFormVotacao::SetAguardando(bool aguardando) {
  // Only a change from session to waiting counts as the end of a voter, so repeated waiting calls
  // do not restart the FIM time.
  const bool vinhaDeSessao = FEmSessao;
  FEmSessao = !aguardando;
  PanelHost->setVisible(!aguardando);
  if (FFrame) FFrame->SetOculto(aguardando);
  if (aguardando) {
    // After a session (finished or suspended) "FIM" for 10 s, then the instructions; a repeated
    // waiting call leaves the screen that is on.
    if (FTeveSessao && vinhaDeSessao) MostrarTelaFim();
    else if (!FTelaFim || !FTimerFim->isActive()) MostrarTelaAguardando();
  } else {
    // Entering a session drops any FIM screen and its timer, so TimerFimTimer has nothing to
    // replace later.
    FTeveSessao = true;
    FTelaFim = false;
    FTimerFim->stop();
    Lfim->hide();
  }
}

void TFormVotacao::MostrarTelaAguardando() {
  FTelaFim = false;
  FTimerFim->stop();
  QString texto = TextoAguardando(FDispositivoControleAtual, FOperadorEmOutroMonitor);
  if (FModoTeste) texto += QStringLiteral("\n\nMODO TESTE\nVOTO NÃO COMPUTADO");
  // A third of the design size, so 66 px from 200, with 6 px as the floor; the font is shrunk
  // further if it does not fit.
  MostrarTextoFim(texto, std::max(FTamanhoFim / 3, 6));
}

void TFormVotacao::MostrarTelaFim() {
  FTelaFim = true;
  if (FModoTeste) MostrarTextoFim(QStringLiteral("FIM\nVOTO NÃO COMPUTADO"), std::max(FTamanhoFim / 3, 6));
  else MostrarTextoFim(QStringLiteral("FIM"), FTamanhoFim);
  FTimerFim->setInterval(10000);
  FTimerFim->start();
}

void TFormVotacao::TimerFimTimer() {
  FTimerFim->stop();
  // The waiting screen replaces FIM only when FIM is still the screen being shown.
  if (FTelaFim) MostrarTelaAguardando();
}

void TFormVotacao::MostrarTextoFim(const QString& texto, int tamanho) {
  Lfim->setText(texto);
  // The requested size is kept apart from the fitted one, so a later resize can grow the text back
  // toward it instead of starting from an already shrunk font.
  FTamanhoFimPedido = tamanho;
  AjustarFonteFim();
  Lfim->show();
}

void TFormVotacao::AjustarFonteFim() {
  // Zero means no text has been shown yet, and the font is left as it is.
  if (FTamanhoFimPedido <= 0) return;
  const int largura = width() - 2 * kMargemFim;
  // The room below the header, less one margin and the strip that another window covers.
  const int altura = height() - kAlturaCabecalho - kMargemFim - FReservaInferior;
  int px = FTamanhoFimPedido;
  const QString texto = Lfim->text();
  auto cabe = [&](int tamanho, double& razao) {
    const QFontMetrics fm(FontePx(tamanho, Lfim->font().bold()));
    // A very large rectangle with AlignCenter measures the multi-line text as a whole, widest line
    // and all lines stacked.
    const QRect r = fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignCenter, texto);
    razao = std::min(r.width() > 0 ? double(largura) / r.width() : 1.0,
                     r.height() > 0 ? double(altura) / r.height() : 1.0);
    return r.width() <= largura && r.height() <= altura;
  };
  // With no room at all, the requested size is kept rather than shrunk to the floor.
  if (largura > 0 && altura > 0) {
    double razao = 1.0;
    while (px > 6 && !cabe(px, razao)) px = std::max(6, std::min(px - 1, int(px * razao)));
  }
  QFont f = Lfim->font();
  f.setPixelSize(px);
  Lfim->setFont(f);
}

void TFormVotacao::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // While Lfim is hidden there is nothing to refit; MostrarTextoFim fits the text when it shows
  // it.
  if (!Lfim->isHidden()) AjustarFonteFim();
}

void TFormVotacao::SetReservaInferior(int px) {
  FReservaInferior = std::max(px, 0);
  // A bottom content margin on Lfim moves the centre of the centred text above the covered strip.
  // The same reserve is subtracted from the fitting height.
  Lfim->setContentsMargins(0, 0, 0, FReservaInferior);
  if (!Lfim->isHidden()) AjustarFonteFim();
}

void TFormVotacao::AplicarModoTeste(bool valor) {
  FModoTeste = valor;
  if (FFrame) FFrame->SetModoTeste(valor);
  // A hidden Lfim needs no redraw, because the next screen reads FModoTeste when it is built.
  if (Lfim->isHidden()) return;
  if (FTelaFim) {
    if (FModoTeste) MostrarTextoFim(QStringLiteral("FIM\nVOTO NÃO COMPUTADO"), std::max(FTamanhoFim / 3, 6));
    else MostrarTextoFim(QStringLiteral("FIM"), FTamanhoFim);
  } else {
    MostrarTelaAguardando();
  }
}

void TFormVotacao::SetOperadorEmOutroMonitor(bool valor) {
  FOperadorEmOutroMonitor = valor;
  // Only the waiting screen is redrawn; a running FIM screen keeps its text, and the new value is
  // used when the waiting screen follows it.
  if (!Lfim->isHidden() && !FTelaFim) MostrarTelaAguardando();
}

void TFormVotacao::SetDispositivoControleAtual(int dispositivo) {
  FDispositivoControleAtual = dispositivo;
  // The instructions on screen follow the device.
  if (!Lfim->isHidden() && !FTelaFim) MostrarTelaAguardando();
}

// ---------------------------------------------------------------------------------------------
// The ballot

void TFormVotacao::VincularEventos(const TEventosVotacao& eventos) { FEventos = eventos; }

void TFormVotacao::LigarEventosDoFrame(TFrameVotoBase* f) {
  // Only the current ballot of an open session speaks: a replaced ballot, or one whose session
  // ended, is not heard any more (also for calls it had queued, even after this window is gone).
  const QPointer<TFormVotacao> eu(this);
  // The QPointer becomes null once the window is destroyed, and s is the frame that raised the
  // event, so a stale frame's calls stop here.
  f->OnDigito = [eu](TFrameVotoBase* s, QChar k) {
    if (eu && eu->FrameAtual(s) && eu->FEventos.OnDigito) eu->FEventos.OnDigito(k);
  };
  f->OnBranco = [eu](TFrameVotoBase* s) {
    if (eu && eu->FrameAtual(s) && eu->FEventos.OnBranco) eu->FEventos.OnBranco();
  };
  f->OnCorrige = [eu](TFrameVotoBase* s) {
    if (eu && eu->FrameAtual(s) && eu->FEventos.OnCorrige) eu->FEventos.OnCorrige();
  };
  f->OnEscolhido = [eu](TFrameVotoBase* s) {
    if (eu && eu->FrameAtual(s) && eu->FEventos.OnEscolhido) eu->FEventos.OnEscolhido();
  };
  f->OnConfirma = [eu](TFrameVotoBase* s, const QString& numero) {
    if (eu && eu->FrameAtual(s) && eu->FEventos.OnConfirma) eu->FEventos.OnConfirma(numero);
  };
  // The frame itself is captured, so a number from a replaced ballot, or from a session that has
  // ended, is refused. Without a controller handler every number is accepted.
  f->OnValidarNumero = [eu, f](const QString& numero) {
    if (!eu || !eu->FrameAtual(f)) return false;
    const bool ok = eu->FEventos.OnValidarNumero ? eu->FEventos.OnValidarNumero(numero) : true;
    // The handler may have replaced the ballot or ended the session, so the refusal is shown only
    // if this frame is still the current one.
    if (!ok && eu && eu->FrameAtual(f)) f->MostrarRecusa(numero);
    return ok;
  };
}

// Mode 0 is the classic ballot and 1 the poster ballot. Any other mode removes the old frame and
// leaves none, so FFrame stays null.
void TFormVotacao::CriarFrameVoto(int modo, int dispositivo) {
  FModoTela = modo;
  if (FFrame) {
    // Detached at once, deleted later: this may run inside one of its own calls.
    TFrameVotoBase* velho = FFrame;
    FFrame = nullptr;
    velho->hide();
    PanelHost->layout()->removeWidget(velho);
    velho->setParent(nullptr);
    velho->deleteLater();
  }
  TFrameVotoBase* f = nullptr;
  if (modo == 0) f = new TFrameVotoClassico(PanelHost);
  else if (modo == 1) f = new TFrameVotoCartaz(PanelHost);
  else return;
  f->setObjectName(modo == 0 ? QStringLiteral("FrameVotoClassico") : QStringLiteral("FrameVotoCartaz"));
  CorDeFundo(f, FCor);
  PanelHost->layout()->addWidget(f);
  FFrame = f;
  LigarEventosDoFrame(f);
  f->SetModoVoz(FModoVoz);
  f->SetDispositivo(dispositivo);
  f->SetModoTeste(FModoTeste);
  // A frame created between voters starts hidden; SetAguardando(false) shows it.
  f->SetOculto(!FEmSessao);
}

void TFormVotacao::CarregarCargoNoFrame(int digitos, const TConcArray& concorrentes, int dispositivo) {
  // The frame is created lazily in the mode last set. If that mode makes no frame, the call does
  // nothing.
  if (!FFrame) CriarFrameVoto(FModoTela, dispositivo);
  if (!FFrame) return;
  TFrameVotoBase* f = FFrame;
  f->SetModoVoz(FModoVoz);
  f->SetQuantidadeDigitos(digitos);
  f->SetConcorrentes(concorrentes);
  f->SetDispositivo(dispositivo);
  f->PrepararEntrada();
  // Kept for TratarTeclaEleitor, which maps voter keys by this device.
  FDispositivoVotacaoAtual = dispositivo;
  f->SetModoTeste(FModoTeste);
  // A blank title is not passed on, so the frame keeps its current title.
  if (!FTituloCargo.trimmed().isEmpty()) f->SetTituloCargo(FTituloCargo, FVotoAtual, FTotalVotos);
  f->SetEleitor(FNomeEleitor);
  // Painted before returning: the position's clip starts right after this.
  if (isVisible() && f->isVisibleTo(this)) {
    // Activating both layouts gives the frame its final geometry first, so the synchronous repaint
    // draws at the right size.
    if (layout()) layout()->activate();
    PanelHost->layout()->activate();
    f->repaint();
  }
}

void TFormVotacao::NotificarAguardando() {
  if (FFrame) FFrame->NotificarAguardando();
}
void TFormVotacao::PrepararEntrada() {
  if (FFrame) FFrame->PrepararEntrada();
}
void TFormVotacao::LimparEntrada() {
  if (FFrame) FFrame->LimparEntrada();
}
void TFormVotacao::MostrarConfirmacao(bool mostrar) {
  if (FFrame) FFrame->MostrarConfirmacao(mostrar);
}
QString TFormVotacao::GetNumeroDigitado() const { return FFrame ? FFrame->GetNumeroDigitado() : QString(); }
void TFormVotacao::SetTituloCargo(const QString& titulo, int voto, int total) {
  FTituloCargo = titulo;
  FVotoAtual = voto;
  FTotalVotos = total;
  if (FFrame) FFrame->SetTituloCargo(titulo, voto, total);
}
void TFormVotacao::SetEleitor(const QString& nome) {
  FNomeEleitor = nome.trimmed();
  if (FFrame) FFrame->SetEleitor(FNomeEleitor);
}
void TFormVotacao::LimparEleitor() {
  FNomeEleitor.clear();
  if (FFrame) FFrame->SetEleitor(QString());
}
void TFormVotacao::MarcarJaEscolhidos(const QStringList& numeros) {
  if (FFrame) FFrame->MarcarJaEscolhidos(numeros);
}
void TFormVotacao::MostrarRecusa(const QString& numero) {
  if (FFrame) FFrame->MostrarRecusa(numero);
}
void TFormVotacao::SetModoVoz(bool ligado) {
  FModoVoz = ligado;
  if (FFrame) FFrame->SetModoVoz(ligado);
}

void TFormVotacao::MostrarParaVotar() {
  show();
  raise();
  TomarTeclado();
}

void TFormVotacao::TomarTeclado() {
  DarTecladoAJanela(windowHandle());
  setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TFormVotacao::TratarTecla(const QKeyEvent* e) {
  // Commands are checked before voter input, so a command key never reaches the ballot.
  const TComandoTecla cmd = ComandoDaTecla(e->key(), e->modifiers(), FDispositivoControleAtual);
  if (cmd != TComandoTecla::Nenhum) {
    // Consumed whether or not the command fits the moment.
    if (e->isAutoRepeat()) return true;
    std::function<void()> fn;
    // Release and close act only between voters, and suspend only during a session. Otherwise the
    // key is swallowed with no effect.
    if (cmd == TComandoTecla::Liberar && !FEmSessao) fn = FEventos.OnLiberar;
    else if (cmd == TComandoTecla::Encerrar && !FEmSessao) fn = FEventos.OnEncerrar;
    else if (cmd == TComandoTecla::Suspender && FEmSessao) fn = FEventos.OnSuspender;
    if (fn) fn();
    return true;
  }
  return TratarTeclaEleitor(e);
}

bool TFormVotacao::TratarTeclaEleitor(const QKeyEvent* e) {
  // Only the classic ballot takes voter keys from here. When nothing maps, false lets the key go
  // on its normal way.
  if (!FEmSessao || FModoTela != 0) return false;
  auto* classico = qobject_cast<TFrameVotoClassico*>(FFrame);
  if (!classico) return false;
  const TTeclaEleitor t = EntradaDaTecla(e->key(), e->modifiers(), FDispositivoVotacaoAtual, FDispositivoControleAtual);
  if (t.entrada == TEntradaTecla::Nenhuma) return false;
  // As with commands, a held voter key acts once but its repeats are still consumed.
  if (e->isAutoRepeat()) return true;
  switch (t.entrada) {
    case TEntradaTecla::Digito: classico->ProcessarTecla(t.digito); break;
    case TEntradaTecla::Branco: classico->EscolherBranco(); break;
    case TEntradaTecla::Corrige: classico->Corrigir(); break;
    case TEntradaTecla::Confirma: classico->ConfirmarVoto(); break;
    case TEntradaTecla::Nenhuma: break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Closing

void TFormVotacao::Fechar() {
  // Calls after the tear-down has run do nothing.
  if (FFechado) return;
  // This flag is what lets closeEvent accept, which keeps closing under the controller's control.
  FFechando = true;
  FTimerFim->stop();
  QPointer<TFormVotacao> eu(this);
  // close() may run OnClose, and that may destroy this window, so nothing here is touched again
  // unless the QPointer is still set.
  close();
  if (eu && !eu->FFechado) {
    // close() sent no close event (a window never shown): the tear-down runs all the same.
    hide();
    RodarOnClose();
  }
}

void TFormVotacao::closeEvent(QCloseEvent* e) {
  // Closing is refused unless Fechar started it, and also refused once the tear-down has run.
  if (!FFechando || FFechado) {
    // The voter cannot close the booth: only the controller does, through Fechar.
    e->ignore();
    return;
  }
  e->accept();
  hide();
  RodarOnClose();
}

void TFormVotacao::RodarOnClose() {
  if (FFechado) return;
  // The flag is set before calling, so a close that reenters from inside the tear-down does not
  // run it again.
  FFechado = true;
  // A copy: the tear-down may free this window.
  const std::function<void()> fn = OnClose;
  if (fn) fn();
}
