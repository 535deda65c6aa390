// The main window's booth opening: the checks before it, the zero report before the first real
// opening, the booth's objects, their wiring, placement on one or two monitors and dressing, the
// election's change into voting; then the poll-worker window's visibility and docking and the booth's
// tear-down when the voter window closes.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <iterator>

#include "admin/tela_urna.h"
#include "admin/tela_votacoes.h"
#include "admin/ujanelas_espera.h"
#include "admin/umain.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/uconfig_urna.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/udados_urna.h"
#include "booth/uduracao.h"
#include "booth/plataforma_janelas.h"
#include "booth/uservicos_urna.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "core/uopcoes.h"
#include "online/ubridgerec.h"

namespace {

QScreen* Monitor(int indice) {
  const QList<QScreen*> telas = QGuiApplication::screens();
  return indice < telas.size() ? telas.at(indice) : QGuiApplication::primaryScreen();
}

// A top-level window placed on a screen before it shows (xcb maps it there).
void ColocarNoMonitor(QWidget* janela, QScreen* tela, const QRect& area) {
  janela->setScreen(tela);
  janela->setGeometry(area);
  if (QWindow* w = janela->windowHandle()) w->setScreen(tela);
}

}  // namespace

// ---- The booth screen's refreshers ----------------------------------------------------------------------

void TFmain::StatusVotacao() {
  if (TelaUrna) TelaUrna->StatusVotacao();
}

void TFmain::Resumo() {
  if (TelaUrna) TelaUrna->Resumo();
}

// ---- Buttons --------------------------------------------------------------------------------------------

void TFmain::BcomClick() {
  const qint64 id = Atual.VotacaoAtualId;
  if (id <= 0) return;
  qint64 idOutra = 0;
  QString titulo;
  if (ExisteOutraVotacaoEmAndamento(id, idOutra, titulo)) {
    Mensagem(QStringLiteral("Já existe uma votação em andamento"), QStringLiteral("Votação em andamento: ") + titulo,
             QStringLiteral("Para iniciar outra votação, encerre a votação atual na tela Urna"));
    return;
  }
  // A failed read of the password opens nothing; the program stays open.
  bool conferida = false;
  if (!ComLeituraDaConfiguracao([&] { conferida = verificarsenha(); }) || !conferida) return;
  // The stored status decides (a closed election opens no real booth).
  const TAberturaUrna a = LerAberturaUrna(id);
  if (!a.encontrada) return;
  // What the readiness line names opens nothing (the first one is named): at the first opening also
  // a link the zero report could not print, before anything is emitted or asked.
  const QStringList aCorrigir = AberturaACorrigir(a, a.status == 0);
  if (!aCorrigir.isEmpty()) {
    Mensagem(aCorrigir.first());
    return;
  }
  if (a.status != 0) {
    AbrirUrna(false);
    return;
  }
  // The vote never starts without its zero report: not past the program's own refusal, nor past a
  // report that could not be written (each already said once). A save dialog the user cancelled, or a
  // report written whole that no program opened, goes on to the question.
  const TResultadoEmissao zeressima = gerarmateriais(TDocumentoMaterial::Zeressima);
  if (zeressima == TResultadoEmissao::Recusada || zeressima == TResultadoEmissao::Falhou) return;
  if (Confirmar(QStringLiteral("Após o início, não será possível alterar cargos, concorrentes ou grupos"),
                QStringLiteral("Nenhuma outra votação pode ser iniciada, até esta ser encerrada"),
                QStringLiteral("Tem certeza?")) == 1)
    AbrirUrna(false);
}

void TFmain::BtestClick() { AbrirUrna(true); }

// ---- Opening --------------------------------------------------------------------------------------------

void TFmain::AbrirUrna(bool teste) {
  const qint64 id = Atual.VotacaoAtualId;
  if (id <= 0) return;
  if (!teste) {
    qint64 idOutra = 0;
    QString titulo;
    if (ExisteOutraVotacaoEmAndamento(id, idOutra, titulo)) return;
  }
  // Whatever is left of an earlier booth goes first.
  DerrubarUrna();

  const TAberturaUrna a = LerAberturaUrna(id);
  if (!a.encontrada) return;
  if (!teste && a.status == 2) {
    Mensagem(QStringLiteral("Esta votação está encerrada"), QStringLiteral("Não é possível abrir a urna para votar"));
    return;
  }
  // A booth that could take no vote opens nothing (the first reason is named).
  const QStringList aCorrigir = AberturaACorrigir(a, false);
  if (!aCorrigir.isEmpty()) {
    Mensagem(aCorrigir.first());
    return;
  }
  const std::vector<TCargoInfo> cargos = CarregarCargosUrna(id);
  const bool doisMonitores = a.monitor == 1;
  if (doisMonitores && QGuiApplication::screens().size() < 2) {
    Mensagem(QStringLiteral("O sistema não detectou dois monitores"), QStringLiteral("Verifique os monitores"), QString());
    return;
  }
  // The interval's choice index; anything that is not a whole number counts as the first choice.
  bool ok = false;
  int intervalo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("0")).trimmed().toInt(&ok);
  if (!ok) intervalo = 0;

  const quint64 geracao = ++geracaoUrna_;
  if (JanelasEmEspera) JanelasEmEspera->SetUrnaAberta(true);
  try {
    auto* op = new TFormOperador(nullptr);
    FormOperadorAtual = op;
    auto* vot = new TFormVotacao(nullptr);
    FormVotacaoAtual = vot;
    auto* ctrl = new TControladorEleicao(nullptr);
    ControladorAtual = ctrl;
    op->SetIdVotacao(id);
    op->SetJanelaVotacao(vot);
    BridgeLog_DefinirUrnaAberta(teste ? 2 : 1);

    ISomUrna* som = SomUrna;
    if (!som) {
      if (!somUrna_) somUrna_ = std::make_unique<TSomUrnaVoz>();
      som = somUrna_.get();
    }
    ctrl->SetSom(som);
    ctrl->ConfigurarAutomatico(a.automatico == 1, intervalo, a.identifica_eleitor == 1);
    ctrl->VincularFormularios(op, vot);
    ctrl->OnOperadorVisivel = [this, geracao](bool mostrar, int atraso) {
      if (geracao == geracaoUrna_) CtrlOperadorVisivel(mostrar, atraso);
    };
    ctrl->SetDispositivoControle(a.dispositivo_controle);
    LigarUrna(ctrl, id, op, vot, som);
    ctrl->SetVozGuiada(a.modo_voz == 1);
    ctrl->SetModoTeste(teste);
    vot->AplicarModoTeste(teste);
    ctrl->SetIdVotacao(id);
    ctrl->SetCargos(cargos);

    vot->OnClose = [this, geracao] {
      if (geracao == geracaoUrna_) Protegido([&] { UrnaFormClose(); }, "UrnaFormClose");
    };
    vot->Ltitulo->setText(a.titulo);
    vot->SetModoTela(a.modo_tela);
    vot->SetOperadorEmOutroMonitor(doisMonitores);

    op->MostrarPainelDispositivo(-1);
    // The time of this election's booth, never that of the last one counted (a test booth counts none).
    op->MostrarDuracao(ContadorDuracao() ? ContadorDuracao()->DuracaoDaVotacao(id) : LerDuracaoVotacao(id));
    op->MostrarPainelDispositivo(a.dispositivo_controle);
    op->Linicio->setText(QStringLiteral("⏱️  ") + InicioRealLocal(id));
    AtualizarTotalVotosOperador();
    op->Peleitor->setVisible(a.identifica_eleitor == 1);
    op->Pgrupo->setVisible(a.identifica_eleitor == 1);

    // The voter window: borderless, full screen on its monitor.
    QScreen* telaVotacao = Monitor(doisMonitores ? 1 : 0);
    vot->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    ColocarNoMonitor(vot, telaVotacao, telaVotacao->geometry());
    AplicarIdentidadeUrna();
    // Full screen without taking the keyboard (showFullScreen would, once the window is mapped, and
    // after the poll worker's window took it below): the poll worker types the first document.
    vot->setAttribute(Qt::WA_ShowWithoutActivating);
    vot->setWindowState((vot->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)) | Qt::WindowFullScreen);
    vot->show();

    if (doisMonitores) {
      // The main window goes to the first monitor and holds the poll-worker window.
      QScreen* primeira = Monitor(0);
      const QRect area = primeira->availableGeometry();
      if (!area.contains(frameGeometry())) {
        setScreen(primeira);
        if (QWindow* w = windowHandle()) w->setScreen(primeira);
        move(area.topLeft() + QPoint(qMax(0, (area.width() - frameGeometry().width()) / 2),
                                     qMax(0, (area.height() - frameGeometry().height()) / 2)));
      }
      const QPixmap logo = vot->IlogoP->pixmap();
      op->ArranjarEncaixado(Atual.VotacaoAtualCor, logo, Linst->text());
      EncaixarOperadorNoPainel();
      // The keyboard goes to the poll worker's window, not to the voter window just shown.
      op->Mostrar();
    } else {
      op->ArranjarFaixa();
      // A tool window of the voter window, a dialog of it for the window manager: kept above that
      // window even full screen and focused (which goes above every stay-on-top window of its own),
      // and shown also while another program is active (kwin hides the tool windows of a program
      // that is not).
      // Where the window manager ends the voter window's full screen whenever another of its windows
      // gets the keyboard (i3), the strip is left out of its hands: placed and stacked by the program,
      // over the voter window, with the keyboard set on the X server.
      Qt::WindowFlags tipoFaixa = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
      if (GerenteTiraTelaCheiaAoFocarOutra()) tipoFaixa |= Qt::BypassWindowManagerHint;
      op->setWindowFlags(tipoFaixa);
      op->winId();
      if (QWindow* w = op->windowHandle()) {
        w->setTransientParent(vot->windowHandle());
        TratarComoDialogo(w);
      }
      QScreen* primeira = Monitor(0);
      const QRect faixa = TFormOperador::RetanguloFaixa(primeira->geometry());
      ColocarNoMonitor(op, primeira, faixa);
      // The strip covers the bottom of the voter window: its texts stay above it.
      if (telaVotacao == primeira) vot->SetReservaInferior(telaVotacao->geometry().bottom() + 1 - faixa.top());
      // Shown on top with the keyboard: the first document typed reaches its field.
      op->Mostrar();
    }

    if (!teste) {
      MarcarInicioVotacaoSeNecessario();
      op->Linicio->setText(QStringLiteral("⏱️  ") + InicioRealLocal(id));
      IniciarContagemDuracao(id);
    }
    ctrl->SetModoTeste(teste);
    Atual.UrnaModoTeste = teste;
    BloquearJanelaPrincipal(true);
    guardaTecladoUrna_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                                 [this](QWindow* focada) { GuardarTecladoDaUrna(focada); });
    if (!vigiaTecladoUrna_) {
      vigiaTecladoUrna_ = new QTimer(this);
      vigiaTecladoUrna_->setObjectName(QStringLiteral("vigiaTecladoUrna"));
      vigiaTecladoUrna_->setInterval(kVigiaTecladoUrnaMs);
      connect(vigiaTecladoUrna_, &QTimer::timeout, this,
              [this] {
                Protegido([&] { VigiarTecladoDaUrna(); }, "VigiarTecladoDaUrna");
                Protegido([&] { VigiarUrnaPorCima(); }, "VigiarUrnaPorCima");
              });
    }
    vigiaTecladoUrna_->start();
    refeitasEmVao_ = 0;
    pedidosDeCamada_ = 0;
    lugarDoTeclado_ = TLugarDoTeclado::Programa;
    estadoDaUrnaVisto_ = -1;
    if (!doisMonitores) {
      guardaUrnaPorCima_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                                   [this](QWindow* focada) { GuardarUrnaPorCima(focada); });
      // Once the window manager has stacked the booth just shown, as when the strip takes the keyboard.
      GuardarUrnaPorCima(op->windowHandle());
    }
  } catch (...) {
    // Nothing half-built stays: the windows and the controller go and event sending resumes.
    DerrubarUrna();
    throw;
  }
  if (teste) {
    Mensagem(QStringLiteral("O teste é útil para verificar as configurações e as informações inseridas"),
             QStringLiteral("Nenhum voto será computado"), QString());
    // The box gave the keyboard back to the main window (its window manager's or Qt's choice): the
    // poll worker types in the booth.
    DarTecladoAUrna();
  }
}

void TFmain::MarcarInicioVotacaoSeNecessario() {
  const qint64 id = Atual.VotacaoAtualId;
  if (!MarcarInicioVotacao(id)) return;
  Atual.VotacaoAtualStatus = TStatusVotacao::EmVotacao;
  if (TelaVotacoes) TelaVotacoes->AtualizarLinhaVotacaoNaTabela();
  StatusLateral();
  if (TelaUrna) TelaUrna->MostrarEmVotacao(true);
  StatusVotacao();
}

void TFmain::AplicarIdentidadeUrna() {
  TFormVotacao* vot = FormVotacaoAtual;
  if (!vot) return;
  const TColor cor = Atual.VotacaoAtualCor;
  QImage logo;
  const QString arquivo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Logo"), QString()).trimmed();
  if (!arquivo.isEmpty() && !logo.load(arquivo)) logo = QImage();  // an unreadable logo keeps the built-in one
  // The main window has one institution line (its Linst); the second line stays empty.
  vot->AplicarIdentidade(cor, CorTextoContraste(cor), logo, Linst ? Linst->text() : QString(), QString());
  if (TFormOperador* op = FormOperadorAtual) {
    if (!logo.isNull()) op->IlogoP->setPixmap(vot->IlogoP->pixmap());
    if (Linst) op->Linst->setText(Linst->text());
  }
}

// ---- The poll-worker window -----------------------------------------------------------------------------

void TFmain::CtrlOperadorVisivel(bool mostrar, int atrasoMs) {
  if (!FormOperadorAtual) return;
  if (operadorEncaixado_) {
    // Docked, the poll-worker window never hides: back to waiting, it takes the keyboard at once.
    if (mostrar) DarTecladoAUrna();
    return;
  }
  if (!mostrar) {
    if (TimerOperador) TimerOperador->stop();
    // (The voter window, shown for the voter, takes the keyboard; one its window manager gives to the
    // main window behind the booth comes back through the guard.)
    FormOperadorAtual->Ocultar();
    return;
  }
  if (atrasoMs > 0) {
    if (!TimerOperador) {
      TimerOperador = new QTimer(this);
      TimerOperador->setObjectName(QStringLiteral("TimerOperador"));
      TimerOperador->setSingleShot(true);
      connect(TimerOperador, &QTimer::timeout, this, [this] { Protegido([&] { TimerOperadorTimer(); }, "TimerOperadorTimer"); });
    }
    TimerOperador->setInterval(atrasoMs);
    TimerOperador->start();
    return;
  }
  if (TimerOperador) TimerOperador->stop();
  FormOperadorAtual->Mostrar();
}

QWidget* TFmain::JanelaDoTecladoDaUrna() {
  TFormVotacao* vot = FormVotacaoAtual;
  TFormOperador* op = FormOperadorAtual;
  if (!vot || !op) return nullptr;
  if (vot->EmSessao()) return vot;
  if (operadorEncaixado_) return this;
  return op->isVisible() ? static_cast<QWidget*>(op) : vot;
}

void TFmain::DarTecladoAUrna() {
  QWidget* alvo = JanelaDoTecladoDaUrna();
  if (!alvo) return;
  if (alvo == FormVotacaoAtual) FormVotacaoAtual->TomarTeclado();
  else FormOperadorAtual->TomarTeclado();
}

void TFmain::GuardarTecladoDaUrna(QWindow* focada) {
  QWidget* alvo = JanelaDoTecladoDaUrna();
  if (!focada || !alvo || focada == alvo->windowHandle()) return;
  // Only the booth's windows and this one: a message box or a list opened over them keeps it.
  const QWindow* janelas[] = {windowHandle(), FormVotacaoAtual->windowHandle(), FormOperadorAtual->windowHandle()};
  if (std::find(std::begin(janelas), std::end(janelas), focada) == std::end(janelas)) return;
  // After the window system's own change has been handled.
  const quint64 geracao = geracaoUrna_;
  QTimer::singleShot(0, this, [this, geracao] {
    if (geracao == geracaoUrna_) Protegido([&] { DarTecladoAUrna(); }, "DarTecladoAUrna");
  });
}

void TFmain::VigiarTecladoDaUrna() {
  if (!JanelaDoTecladoDaUrna()) return;
  // Away from the program's windows, the keyboard comes back when it is on no window or on one nobody
  // sees: a box that closed (with no window manager the server leaves it on none, and the program
  // is told of nothing), another program's window that closed, or that opened under the voter window.
  // A window of another program that shows keeps it; on one of the program's windows the guard sees
  // the change.
  const TLugarDoTeclado lugar = LugarDoTeclado(FormVotacaoAtual->windowHandle());
  QWidget* caixa = QApplication::activeModalWidget();
  // A box opened over the booth that its window manager neither showed nor gave the keyboard (i3, over a
  // full-screen window) asks for it: the keys on the booth's windows would go nowhere meanwhile.
  if (caixa && caixa->isVisible() && lugar == TLugarDoTeclado::Programa &&
      QGuiApplication::focusWindow() != caixa->windowHandle()) {
    DarTecladoAJanela(caixa->windowHandle());
    return;
  }
  const bool outroAgora = lugar == TLugarDoTeclado::OutroVisivel && lugarDoTeclado_ != lugar;
  lugarDoTeclado_ = lugar;
  // A window manager that takes the full-screen booth down to the layer of another program's window
  // that became active, under its own toolbar (fluxbox), is asked once for the layer above it again: the
  // booth covers the toolbar, and that window goes under it (the keyboard then comes back here).
  if (outroAgora && !operadorEncaixado_ && GerenteBaixaDialogosComATelaCheia()) {
    RefazerEstado(FormVotacaoAtual->windowHandle(), "_NET_WM_STATE_ABOVE");
    return;
  }
  if (lugar != TLugarDoTeclado::Nenhum && lugar != TLugarDoTeclado::OutroEscondido) return;
  // A box still open over the booth takes it first.
  if (caixa) {
    DarTecladoAJanela(caixa->windowHandle());
    return;
  }
  DarTecladoAUrna();
}

void TFmain::GuardarUrnaPorCima(QWindow* focada) {
  if (!focada || !FormVotacaoAtual || !FormOperadorAtual || operadorEncaixado_) return;
  const bool principal = focada == windowHandle();
  if (!principal && focada != FormOperadorAtual->windowHandle()) return;
  const quint64 geracao = geracaoUrna_;
  for (const int ms : kEsperasUrnaPorCimaMs)
    QTimer::singleShot(ms, this, [this, geracao, principal] {
      if (geracao == geracaoUrna_) Protegido([&] { ManterUrnaPorCima(principal); }, "ManterUrnaPorCima");
    });
}

void TFmain::VigiarUrnaPorCima() {
  TFormVotacao* vot = FormVotacaoAtual;
  TFormOperador* op = FormOperadorAtual;
  if (!vot || !op || operadorEncaixado_ || !vot->isVisible()) return;
  // A desktop's panel may come over the booth a while after the keyboard moved, or with no move of it
  // (the strip shown in a session keeps it when the session ends): checked here too, the tries counted
  // anew in each state of the booth.
  const int estado = (vot->EmSessao() ? 1 : 0) | (op->isVisible() ? 2 : 0);
  if (estado != estadoDaUrnaVisto_) {
    estadoDaUrnaVisto_ = estado;
    refeitasEmVao_ = 0;
  }
  if (refeitasEmVao_ < kRefeitasEmVao && PainelSobreAUrna()) ManterUrnaPorCima(false);
}

bool TFmain::PainelSobreAUrna() const {
  const TFormOperador* op = FormOperadorAtual;
  return PainelAcimaDaJanela(FormVotacaoAtual->windowHandle()) || (op->isVisible() && PainelAcimaDaJanela(op->windowHandle()));
}

void TFmain::ManterUrnaPorCima(bool principalAtivada) {
  TFormVotacao* vot = FormVotacaoAtual;
  TFormOperador* op = FormOperadorAtual;
  if (!vot || !op || operadorEncaixado_ || !vot->isVisible()) return;
  // This window brought up (a task bar's button, the window manager's list): the booth over it again.
  if (principalAtivada) vot->raise();
  // A window manager that puts its docks and task bar above the voter window once the strip has the
  // keyboard (icewm keeps a full-screen window in its top layer only while that very window has it, and
  // does not list its own task bar) is asked for the layer above them, where it keeps that protocol.
  if (pedidosDeCamada_ < kPedidosDeCamada && PedirCamadaAcimaDasDocas(vot->windowHandle())) {
    ++pedidosDeCamada_;
    // The strip placed again once the window manager has stacked them anew.
    const quint64 geracao = geracaoUrna_;
    QTimer::singleShot(kEsperasUrnaPorCimaMs[1], this, [this, geracao] {
      if (geracao == geracaoUrna_) Protegido([&] { ManterUrnaPorCima(false); }, "ManterUrnaPorCima");
    });
    return;
  }
  // A desktop's panel laid over the voter window once the strip took the keyboard (xfwm4 does so with a
  // full-screen window that is not the active one): full screen again puts it back over them. One that
  // ended its full screen once another window had the keyboard (i3, with a box over the booth) is asked
  // for it again.
  const bool painel = PainelSobreAUrna() || (GerenteTiraTelaCheiaAoFocarOutra() && !TemEstado(vot->windowHandle(), "_NET_WM_STATE_FULLSCREEN"));
  if (!painel) refeitasEmVao_ = 0;
  if (painel && refeitasEmVao_ < kRefeitasEmVao) {
    ++refeitasEmVao_;
    // The strip is stacked again by its own state too. While the booth waits, first: the voter
    // window's full screen, asked after it, takes its dialogs along to its layer (xfwm4 puts a window
    // whose stay-on-top is asked again in the layer of such windows, under the panels). In a session,
    // after: the voter window's full screen asked last keeps the keyboard on the strip (xfwm4).
    const bool sessao = vot->EmSessao();
    if (!sessao && op->isVisible()) RefazerEstado(op->windowHandle(), "_NET_WM_STATE_ABOVE");
    RefazerEstado(vot->windowHandle(), "_NET_WM_STATE_FULLSCREEN");
    if (sessao && op->isVisible()) RefazerEstado(op->windowHandle(), "_NET_WM_STATE_ABOVE");
  }
  if (!op->isVisible()) return;
  op->PosicionarFaixa();
  op->raise();
}

void TFmain::TimerOperadorTimer() {
  if (TimerOperador) TimerOperador->stop();
  if (!FormOperadorAtual || operadorEncaixado_) return;
  FormOperadorAtual->Mostrar();
}

void TFmain::EncaixarOperadorNoPainel() {
  if (!FormOperadorAtual) return;
  if (!pnlOperador) {
    pnlOperador = new QWidget(this);
    pnlOperador->setObjectName(QStringLiteral("pnlOperador"));
    pnlOperador->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(pnlOperador);
    lay->setContentsMargins(0, 0, 0, 0);
  }
  pnlOperador->setGeometry(rect());
  pnlOperador->show();
  pnlOperador->raise();
  TFormOperador* op = FormOperadorAtual;
  op->setParent(pnlOperador, Qt::Widget);
  pnlOperador->layout()->addWidget(op);
  op->show();
  operadorEncaixado_ = true;
  // The buttons' names show also while the voter window on the other monitor has the keyboard.
  setAttribute(Qt::WA_AlwaysShowToolTips, true);
}

void TFmain::DesencaixarOperador(TFormOperador* op) {
  if (op && pnlOperador && op->parentWidget() == pnlOperador) {
    pnlOperador->layout()->removeWidget(op);
    op->hide();
    op->setParent(nullptr);
  }
  if (pnlOperador) {
    pnlOperador->hide();
    pnlOperador->lower();
  }
  operadorEncaixado_ = false;
  setAttribute(Qt::WA_AlwaysShowToolTips, false);
}

// ---- Tear-down ------------------------------------------------------------------------------------------

void TFmain::BloquearJanelaPrincipal(bool bloquear) {
  if (bloquear) {
    for (QObject* o : children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (!w || w->isWindow() || w == pnlOperador || w->testAttribute(Qt::WA_Disabled)) continue;
      w->setEnabled(false);
      bloqueadosPelaUrna_.push_back(w);
    }
    return;
  }
  for (QWidget* w : bloqueadosPelaUrna_) w->setEnabled(true);
  bloqueadosPelaUrna_.clear();
}

TFmain::TObjetosUrna TFmain::PararUrna() {
  // Every booth timer first, then the three fields: nothing of this booth runs after this.
  ++geracaoUrna_;
  disconnect(guardaTecladoUrna_);
  disconnect(guardaUrnaPorCima_);
  if (vigiaTecladoUrna_) vigiaTecladoUrna_->stop();
  if (TimerOperador) TimerOperador->stop();
  if (ControladorAtual && ControladorAtual->TimerAuto()) ControladorAtual->TimerAuto()->stop();
  TObjetosUrna o{ControladorAtual, FormOperadorAtual, FormVotacaoAtual};
  ControladorAtual = nullptr;
  FormOperadorAtual = nullptr;
  FormVotacaoAtual = nullptr;
  if (o.controlador) o.controlador->Desvincular();
  if (ServicosUrna) ServicosUrna->Desvincular();
  if (o.votacao) o.votacao->OnClose = nullptr;
  return o;
}

void TFmain::LiberarObjetosUrna(const TObjetosUrna& o) {
  DesencaixarOperador(o.operador);
  delete o.votacao;
  delete o.operador;
  delete o.controlador;
  if (bloqueadosPelaUrna_.size()) BloquearJanelaPrincipal(false);
}

void TFmain::DerrubarUrna() {
  const bool havia = ControladorAtual || FormOperadorAtual || FormVotacaoAtual;
  TObjetosUrna o = PararUrna();
  PararContagemDuracao();
  if (havia) {
    BridgeLog_DefinirUrnaAberta(0);
    DesligarUrna();
  }
  Atual.UrnaModoTeste = false;
  LiberarObjetosUrna(o);
  for (const TObjetosUrna& p : pendentesUrna_) LiberarObjetosUrna(p);
  pendentesUrna_.clear();
  if (JanelasEmEspera) JanelasEmEspera->SetUrnaAberta(false);
}

void TFmain::UrnaFormClose() {
  const bool teste = Atual.UrnaModoTeste;
  const qint64 id = ServicosUrna ? ServicosUrna->IdVotacao() : Atual.VotacaoAtualId;
  TObjetosUrna o = PararUrna();
  PararContagemDuracao();
  DesligarUrna();
  Resumo();
  // The election list shows the votes this booth stored.
  if (TelaVotacoes) TelaVotacoes->AtualizarLinhaVotacaoNaTabela();
  if (teste && id > 0) {
    try {
      ::BridgeLog_VotacaoTeste(QueryLogDtm(), TransDtm(), id, true, BridgeLog_ModoVotacaoAtual());
    } catch (...) {
    }
  }
  BridgeLog_DefinirUrnaAberta(0);
  Atual.UrnaModoTeste = false;
  // The windows and the controller go after this handler (and the controller's own call) returned.
  pendentesUrna_.push_back(o);
  QTimer::singleShot(0, this, [this] { Protegido([&] { DestruirUrna(); }, "DestruirUrna"); });
}

void TFmain::DestruirUrna() {
  std::vector<TObjetosUrna> pendentes;
  pendentes.swap(pendentesUrna_);
  for (const TObjetosUrna& o : pendentes) LiberarObjetosUrna(o);
  if (JanelasEmEspera && !ControladorAtual) JanelasEmEspera->SetUrnaAberta(false);
  if (pendentes.empty() || fechandoJanela_) return;
  show();
  raise();
  DarTecladoAJanela(windowHandle());
}

bool TFmain::FecharUrnaAoSair() {
  if (!ControladorAtual) return true;
  ControladorAtual->EncerrarUrna();
  if (ControladorAtual && !ControladorAtual->Fechada()) return false;
  // Closed: the voter window's close ran the tear-down; a booth whose window did not close is torn
  // down here all the same.
  if (ControladorAtual || FormVotacaoAtual) UrnaFormClose();
  DestruirUrna();
  return true;
}
