/*
 * The booth settings screen: combos for interface, voting device, control device, monitors and
 * auto-release interval, switches for guided voice, large text and automatic mode, a preview of
 * the chosen interface on a background in the election's colour, and a readiness panel with badge
 * and status lines above the Testar/Iniciar/Encerrar buttons, whose clicks go to fmain_.
 * CarregarVotacao fills the controls with their signals blocked, so loading stores nothing. Later
 * user changes run their handler through Protegido, store the setting with GravarAjusteUrna and
 * mostly refresh the readiness through StatusVotacao. The handlers read the shared context Atual
 * (TelaCarregada, VotacaoAtualId, VotacaoAtualCor). The interval alone is kept in the ini file,
 * not per election.
 */
#include "admin/tela_urna.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "admin/uformulario.h"
#include "admin/umain.h"
#include "booth/uconfig_urna.h"
#include "booth/uvoz.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udialogo.h"
#include "core/uini.h"
#include "visual/flexiswitch.h"
#include "visual/uvisual.h"

namespace {

// Size of the interface preview; centred in the 484-wide background it gets (484 - 400) / 2 = 42
// px on each side.
constexpr int kLarguraTela = 400;
constexpr int kAlturaTela = 225;
// Badge side: placed at y 24 in the 92-high status panel, it leaves 24 px below (24 + 44 + 24 =
// 92), so it sits vertically centred.
constexpr int kLadoInsignia = 44;

QColor Cor(TColor c) { return CorParaQColor(ColorToRGB(c)); }

// The transparent background lets the status panel's rounded painting show through the labels that
// carry this style.
QString EstiloTexto(TColor cor) { return QStringLiteral("color: %1; background: transparent;").arg(CorParaHex(cor)); }

// The background shape behind the interface preview, in the election's colour.
class TFundoUrna : public QWidget {
 public:
  // Painting is handed to the screen, so the colour lives in TTelaUrna::corFundo_ and only an
  // update() is needed when it changes.
  TFundoUrna(TTelaUrna* tela, QWidget* pai) : QWidget(pai), tela_(tela) { setObjectName(QStringLiteral("FundoUrna")); }

 protected:
  void paintEvent(QPaintEvent*) override { tela_->PintarFundoUrna(this); }

 private:
  TTelaUrna* tela_;
};

// The rounded panel behind the badge and the status lines, in the colour the text contrasts with.
class TPainelStatus : public QWidget {
 public:
  explicit TPainelStatus(QWidget* pai) : QWidget(pai) { setObjectName(QStringLiteral("Pstatus")); }
  // Stores the panel colour and schedules a repaint.
  void DefinirCor(TColor c) {
    cor_ = c;
    update();
  }
  TColor CorAtual() const { return cor_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Cor(CorBorda), 1));
    // clNone, the colour before any readiness is applied, paints white.
    p.setBrush(Cor(cor_ == clNone ? CorBranca : cor_));
    // The half-pixel offset and one-pixel-smaller size keep the 1 px border inside the widget so
    // its edges are not clipped.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 10, 10);
  }

 private:
  TColor cor_ = clNone;
};

// The text colour of a combo through its palette: a style sheet would take the platform's drawing
// away from it (a black box).
void CorDoCombo(QComboBox* c, TColor cor) {
  // Text, button text and window text are all set so the item, the closed box and its placeholder
  // share the colour.
  QPalette pal = c->palette();
  for (const QPalette::ColorRole papel : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
    pal.setColor(papel, Cor(cor));
  c->setPalette(pal);
}

// The voter's device with the cards ballot, always voted with the mouse: the box is off and reads
// "Mouse" in grey, also when the stored device is none the box knows (no item then, the placeholder).
// Back to the classic ballot it is on, in the text colour.
void ComboDeVotacao(QComboBox* c, bool cartoes) {
  // Only the cards interface (cartoes) disables the box and greys its text; the placeholder colour
  // is set in both cases.
  c->setEnabled(!cartoes);
  CorDoCombo(c, cartoes ? CorTextoSecundario : CorTexto);
  QPalette pal = c->palette();
  pal.setColor(QPalette::PlaceholderText, Cor(CorTextoSecundario));
  c->setPalette(pal);
  // Taking the placeholder away would choose the first item: the box keeps the item it had, unstored.
  const int indice = c->currentIndex();
  const QSignalBlocker bloqueio(c);
  c->setPlaceholderText(cartoes ? QStringLiteral("Mouse") : QString());
  c->setCurrentIndex(indice);
}

// Every combo is 30 px high; the items are added in order, so the item index is the value the
// handlers store.
QComboBox* CriarCombo(QWidget* pai, const char* nome, const QStringList& itens, int x, int y, int w) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setGeometry(x, y, w, 30);
  c->addItems(itens);
  return c;
}

}  // namespace

TTelaUrna::TTelaUrna(TFmain* fmain, QWidget* painel) : TTelaBase(fmain, painel, "TelaUrna"), Purn(painel) {
  CriarControles();
}

// Controls sit at fixed pixel positions inside Purn: settings on the left from x 20, preview,
// status panel, summary and buttons on the right from x 340.
void TTelaUrna::CriarControles() {
  QWidget* p = Purn;
  Lurna = CriarRotulo(p, "Lurna", QStringLiteral("Configurações da Urna"), 20, 104, 300, 24);
  Linterface = CriarRotulo(p, "Linterface", QStringLiteral("Interface"), 20, 134, 280, 20);
  Cinterface = CriarCombo(p, "Cinterface", {QStringLiteral("Clássica"), QStringLiteral("Cartões")}, 20, 156, 280);
  Lvotacao = CriarRotulo(p, "Lvotacao", QStringLiteral("Dispositivo de Votação"), 20, 194, 280, 20);
  Cvotacao = CriarCombo(p, "Cvotacao", {QStringLiteral("Mouse"), QStringLiteral("Teclado"), QStringLiteral("Teclado Numérico")},
                        20, 216, 280);
  Lcontrole = CriarRotulo(p, "Lcontrole", QStringLiteral("Dispositivo de Controle"), 20, 254, 280, 20);
  Ccontrole = CriarCombo(p, "Ccontrole", {QStringLiteral("Teclado"), QStringLiteral("Teclado Numérico"), QStringLiteral("Mouse")},
                         20, 276, 280);
  Lmonitor = CriarRotulo(p, "Lmonitor", QStringLiteral("Monitores"), 20, 314, 280, 20);
  Cmonitor = CriarCombo(p, "Cmonitor", {QStringLiteral("1 Monitor"), QStringLiteral("2 Monitores")}, 20, 336, 280);
  RotulosEmNegrito({Lurna, Linterface, Lvotacao, Lcontrole, Lmonitor});

  CheckVoz = new TFlexiSwitch(p, QStringLiteral("CheckVoz"));
  CheckVoz->setGeometry(20, 384, 50, 26);
  Lvoz = CriarRotulo(p, "Lvoz", QStringLiteral("Voz guiada"), 80, 384, 220, 26);
  CheckTexto = new TFlexiSwitch(p, QStringLiteral("CheckTexto"));
  CheckTexto->setGeometry(20, 420, 50, 26);
  Ltexto = CriarRotulo(p, "Ltexto", QStringLiteral("Texto Grande"), 80, 420, 220, 26);
  // The automatic switch with its caption on its row, as the other two; under the caption, what it
  // does and, when on, the clock and the interval.
  CheckAutomatico = new TFlexiSwitch(p, QStringLiteral("CheckAutomatico"));
  CheckAutomatico->setGeometry(20, 456, 50, 26);
  CriarRotulo(p, "Lmodoauto", QStringLiteral("Modo Automático"), 80, 456, 220, 26);
  Lauto = CriarRotulo(p, "Lauto", QStringLiteral("Libera automaticamente"), 80, 484, 240, 22);
  Iauto = new QLabel(p);
  Iauto->setObjectName(QStringLiteral("Iauto"));
  Iauto->setGeometry(80, 510, 30, 30);
  // The 26 px clock drawn by ImagemRelogio is centred in a 30 px label next to the interval box.
  Iauto->setPixmap(QPixmap::fromImage(ImagemRelogio(26)));
  Iauto->setAlignment(Qt::AlignCenter);
  Cintervalo = CriarCombo(p, "Cintervalo",
                          {QStringLiteral("3 segundos"), QStringLiteral("5 segundos"), QStringLiteral("10 segs."),
                           QStringLiteral("15 segs.")},
                          116, 510, 160);

  FundoUrna = new TFundoUrna(this, p);
  // The background is 253 high: preview at y 14, 225 high, leaves 14 px below (14 + 225 + 14).
  FundoUrna->setGeometry(340, 104, 484, 253);
  Itela = new QLabel(FundoUrna);
  Itela->setObjectName(QStringLiteral("Itela"));
  Itela->setGeometry((484 - kLarguraTela) / 2, 14, kLarguraTela, kAlturaTela);

  // AplicarProntidao static_casts Pstatus back to TPainelStatus, which relies on its being created
  // as that type here.
  Pstatus = new TPainelStatus(p);
  Pstatus->setGeometry(340, 368, 484, 92);
  Istatus = new QLabel(Pstatus);
  Istatus->setObjectName(QStringLiteral("Istatus"));
  Istatus->setGeometry(12, 24, kLadoInsignia, kLadoInsignia);
  S0 = CriarRotulo(Pstatus, "S0", QStringLiteral("Status da Urna"), 68, 8, 404, 20);
  S1 = CriarRotulo(Pstatus, "S1", QString(), 68, 28, 404, 60);
  S1->setWordWrap(true);
  S1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  RotulosEmNegrito({S0});

  R1 = CriarRotulo(p, "R1", QString(), 340, 468, 484, 80);
  R1->setWordWrap(true);
  R1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  Btest = CriarBotao(p, "Btest", QStringLiteral("Testar"), 340, 566, 150, 44);
  Bcom = CriarBotao(p, "Bcom", QStringLiteral("INICIAR"), 500, 566, 160, 44);
  Bencerrar = CriarBotao(p, "Bencerrar", QStringLiteral("ENCERRAR"), 670, 566, 154, 44);
  // Hidden until MostrarEmVotacao(true) swaps it in for Btest.
  Bencerrar->hide();

  // Each combo change runs its member handler through Protegido, passing the handler's name.
  auto ligarCombo = [this](QComboBox* c, void (TTelaUrna::*fn)(), const char* nome) {
    connect(c, &QComboBox::currentIndexChanged, this, [this, fn, nome] { Protegido([&] { (this->*fn)(); }, nome); });
  };
  ligarCombo(Cvotacao, &TTelaUrna::CvotacaoChange, "CvotacaoChange");
  ligarCombo(Ccontrole, &TTelaUrna::CcontroleChange, "CcontroleChange");
  ligarCombo(Cmonitor, &TTelaUrna::CmonitorChange, "CmonitorChange");
  ligarCombo(Cinterface, &TTelaUrna::CinterfaceChange, "CinterfaceChange");
  ligarCombo(Cintervalo, &TTelaUrna::CintervaloChange, "CintervaloChange");
  connect(CheckAutomatico, &QAbstractButton::toggled, this,
          [this] { Protegido([&] { CheckAutomaticoChange(); }, "CheckAutomaticoChange"); });
  connect(CheckVoz, &QAbstractButton::toggled, this, [this] { Protegido([&] { CheckVozChange(); }, "CheckVozChange"); });
  connect(Btest, &QPushButton::clicked, this, [this] { Protegido([&] { fmain_->BtestClick(); }, "BtestClick"); });
  connect(Bcom, &QPushButton::clicked, this, [this] { Protegido([&] { fmain_->BcomClick(); }, "BcomClick"); });
  connect(Bencerrar, &QPushButton::clicked, this, [this] { Protegido([&] { fmain_->BencerrarClick(); }, "BencerrarClick"); });

  // Until a voting is loaded the preview shows the classic interface (0) and the automatic
  // controls stay hidden.
  MostrarTelaDaInterface(0);
  AjustarAutomatico(false);
}

// ---- Loading -------------------------------------------------------------------------------------------

void TTelaUrna::IniciarVazia() {
  // Only the interval box and clock are hidden; the caption and switches keep their state.
  Cintervalo->hide();
  Iauto->hide();
}

void TTelaUrna::CarregarVotacao(const TDadosVotacao& v) {
  // Sets an index with signals blocked so loading stores nothing; an index outside 0..count-1
  // becomes foraDaFaixa. Example: device 5 on the three-item Cvotacao gives -1, an empty box.
  auto definir = [](QComboBox* c, int i, int foraDaFaixa = 0) {
    const QSignalBlocker bloqueio(c);
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : foraDaFaixa);
  };
  // A device or interface the booth does not know shows no item: choosing any one is then a change,
  // stored by its handler (the readiness line asks for it).
  definir(Cvotacao, v.dispositivo_votacao, -1);
  definir(Ccontrole, v.dispositivo_controle, -1);
  // An unknown monitor value falls back to 0, "1 Monitor", rather than to an empty box.
  definir(Cmonitor, v.monitor);
  definir(Cinterface, v.modo_tela, -1);
  // Runs after the interface is set because the cards interface (index 1) disables and greys the
  // voting box.
  ComboDeVotacao(Cvotacao, Cinterface->currentIndex() == 1);
  MostrarTelaDaInterface(Cinterface->currentIndex());
  if (fmain_) {
    fmain_->FlexiPsiu(CheckVoz, v.modo_voz);
    fmain_->FlexiPsiu(CheckAutomatico, v.automatico);
  }
  // Reads the switch after it was set, so visibility follows what the switch now shows; without
  // fmain_ it keeps its earlier state.
  AjustarAutomatico(CheckAutomatico->isChecked());
  // No election colour (clNone) paints the background white.
  corFundo_ = Atual.VotacaoAtualCor == clNone ? clWhite : Atual.VotacaoAtualCor;
  FundoUrna->update();
  bool ok = false;
  // The interval comes from the ini file, shared by all elections; an unreadable value gives 0,
  // and definir turns one out of range into 0 as well.
  const int intervalo = LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("0")).trimmed().toInt(&ok);
  definir(Cintervalo, ok ? intervalo : 0);
  // Status 1 shows the voting as running: Encerrar instead of Testar and Bcom reading "Continuar".
  MostrarEmVotacao(v.status == 1);
}

void TTelaUrna::FecharVotacao() {
  // On closing the switch goes off and the background back to white; nothing is stored.
  if (fmain_) fmain_->FlexiPsiu(CheckAutomatico, 0);
  AjustarAutomatico(false);
  corFundo_ = clWhite;
  FundoUrna->update();
}

void TTelaUrna::MostrarEmVotacao(bool emVotacao) {
  Btest->setVisible(!emVotacao);
  Bencerrar->setVisible(emVotacao);
  Bcom->setText(emVotacao ? QStringLiteral("Continuar") : QStringLiteral("Iniciar"));
}

// Changes visibility and caption only; storing is left to the handlers.
void TTelaUrna::AjustarAutomatico(bool ligado) {
  Cintervalo->setVisible(ligado);
  Iauto->setVisible(ligado);
  Lauto->setText(ligado ? QStringLiteral("Libera automaticamente após:") : QStringLiteral("Libera automaticamente"));
}

void TTelaUrna::DesligarAutomatico() {
  if (fmain_) fmain_->FlexiPsiu(CheckAutomatico, 0);
  AjustarAutomatico(false);
}

// ---- Change handlers -----------------------------------------------------------------------------------

void TTelaUrna::CheckAutomaticoChange() {
  // Toggles before the screen is loaded (loading itself) store nothing.
  if (!Atual.TelaCarregada) return;
  const qint64 id = Atual.VotacaoAtualId;
  const bool ligar = CheckAutomatico->isChecked();
  // Automatic mode is refused while voter identification is on: the switch is set back off and
  // nothing is stored.
  if (ligar && IdentificacaoLigada(id)) {
    Mensagem(QStringLiteral("O modo automático está indisponível quando a Identificação de Eleitor está ativa"));
    DesligarAutomatico();
    return;
  }
  AjustarAutomatico(ligar);
  // If storing throws, the switch and controls go back to the opposite state and the exception is
  // passed on to Protegido.
  try {
    GravarAjusteUrna(id, TAjusteUrna::Automatico, ligar ? 1 : 0);
  } catch (...) {
    // Not stored (the failure was shown): the switch shows what is stored.
    if (fmain_) fmain_->FlexiPsiu(CheckAutomatico, ligar ? 0 : 1);
    AjustarAutomatico(!ligar);
    throw;
  }
}

void TTelaUrna::CvotacaoChange() {
  // An empty box (-1, a device unknown at loading) stores nothing; choosing any item then stores
  // it.
  if (Cvotacao->currentIndex() < 0) return;
  GravarAjusteUrna(Atual.VotacaoAtualId, TAjusteUrna::DispositivoVotacao, Cvotacao->currentIndex());
  StatusVotacao();
}

void TTelaUrna::CcontroleChange() {
  if (Ccontrole->currentIndex() < 0) return;
  GravarAjusteUrna(Atual.VotacaoAtualId, TAjusteUrna::DispositivoControle, Ccontrole->currentIndex());
  StatusVotacao();
}

void TTelaUrna::CmonitorChange() {
  // The monitor choice is stored only once the screen is loaded and does not refresh the
  // readiness.
  if (!Atual.TelaCarregada) return;
  GravarAjusteUrna(Atual.VotacaoAtualId, TAjusteUrna::Monitor, Cmonitor->currentIndex());
}

void TTelaUrna::CinterfaceChange() {
  const int indice = Cinterface->currentIndex();
  // The preview follows the box even before loading; -1 clears it via MostrarTelaDaInterface.
  MostrarTelaDaInterface(indice);
  if (!Atual.TelaCarregada || indice < 0) return;
  GravarAjusteUrna(Atual.VotacaoAtualId, TAjusteUrna::ModoTela, indice);
  StatusVotacao();
  // Cards voting takes the mouse only: a voting device other than Mouse (0) is set to 0 under a
  // blocker and then stored by calling CvotacaoChange directly, so it is stored once and the user
  // is told. Example: Teclado (1) becomes Mouse (0).
  if (indice == 1) {
    ComboDeVotacao(Cvotacao, true);
    if (Cvotacao->currentIndex() != 0) {
      {
        const QSignalBlocker bloqueio(Cvotacao);
        Cvotacao->setCurrentIndex(0);
      }
      CvotacaoChange();
      Mensagem(QStringLiteral("A Interface em Cartões funciona apenas com o Mouse para votar"),
               QStringLiteral("O dispositivo de votação foi atualizado para Mouse"));
    }
  } else {
    // Back to the classic interface the voting box is enabled again, keeping its item.
    ComboDeVotacao(Cvotacao, false);
  }
}

void TTelaUrna::CintervaloChange() {
  // qMax stores 0 when the box has no item (-1).
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QString::number(qMax(0, Cintervalo->currentIndex())));
}

void TTelaUrna::CheckVozChange() {
  // Any playing sound stops on every toggle; a failure here is ignored so the setting is still
  // handled.
  try {
    PararSom();
  } catch (...) {
  }
  if (!Atual.TelaCarregada) return;
  const qint64 id = Atual.VotacaoAtualId;
  // Switching off always stores 0 without checks.
  if (!CheckVoz->isChecked()) {
    GravarAjusteUrna(id, TAjusteUrna::ModoVoz, 0);
    StatusVotacao();
    return;
  }
  // Already stored as on: nothing more to store or show.
  if (LerModoVoz(id) == 1) return;
  // With no positions yet the mode is stored on, with a warning that every position will need
  // audio.
  if (ContarCargos(id) == 0) {
    Mensagem(QStringLiteral("Modo Voz Guiada ativado"), QStringLiteral("É obrigatório os cargos possuírem áudio"),
             QStringLiteral("Concorrentes: sem gravação, o sistema fala o número"));
    GravarAjusteUrna(id, TAjusteUrna::ModoVoz, 1);
    StatusVotacao();
    return;
  }
  // The count returned here is shown as the number of positions missing recordings; any such
  // position keeps the mode off.
  const qint64 faltam = ContarCargosSemSomNulo(id);
  if (faltam > 0) {
    GravarAjusteUrna(id, TAjusteUrna::ModoVoz, 0);
    Mensagem(QStringLiteral("Não é possível ativar o Modo Voz Guiada ainda"),
             QStringLiteral("Faltam gravações de áudio em %1 cargo(s)").arg(faltam),
             QStringLiteral("Para ativar, grave o áudio de TODOS os cargos"));
    // The switch is set back off so it matches the 0 just stored.
    if (fmain_) fmain_->FlexiPsiu(CheckVoz, 0);
    return;
  }
  Mensagem(QStringLiteral("Modo Voz Guiada ativado"), QStringLiteral("Todos os cargos já possuem áudio"),
           QStringLiteral("Concorrentes: sem gravação, o sistema fala o número"));
  GravarAjusteUrna(id, TAjusteUrna::ModoVoz, 1);
  StatusVotacao();
}

// ---- Readiness and summary -------------------------------------------------------------------------------

void TTelaUrna::StatusVotacao() {
  // The summary is refreshed first, so it is cleared even with no voting; the readiness panel only
  // changes when there is one.
  Resumo();
  if (!Atual.TemVotacao()) return;
  AplicarProntidao(LerProntidaoUrna(Atual.VotacaoAtualId));
}

// Applies a readiness: badge picture, panel colour, status lines one per line, and text in the
// colour that contrasts with the panel.
void TTelaUrna::AplicarProntidao(const TProntidaoUrna& p) {
  Istatus->setPixmap(QPixmap::fromImage(ImagemInsignia(p.insignia, kLadoInsignia)));
  static_cast<TPainelStatus*>(Pstatus)->DefinirCor(p.fundoTexto);
  S1->setText(p.linhas.join(QLatin1Char('\n')));
  S1->show();
  const QString estilo = EstiloTexto(CorTextoContraste(p.fundoTexto));
  S0->setStyleSheet(estilo);
  S1->setStyleSheet(estilo);
  // While voting runs Btest and Bcom keep their state; otherwise podeAbrir enables or disables
  // both together.
  if (p.emVotacao) return;
  if (p.podeAbrir) {
    HabilitarBotao(Btest);
    HabilitarBotao(Bcom);
  } else {
    DesabilitarBotao(Btest);
    DesabilitarBotao(Bcom);
  }
}

// Cleared first, so with no voting the summary stays empty.
void TTelaUrna::Resumo() {
  R1->clear();
  if (!Atual.TemVotacao()) return;
  R1->setText(ResumoUrna(Atual.VotacaoAtualId));
}

void TTelaUrna::MostrarTelaDaInterface(int indice) {
  // An interface mode not known to the booth shows a blank preview instead of a picture.
  if (!ModoTelaConhecido(indice)) {
    Itela->clear();
    return;
  }
  Itela->setPixmap(QPixmap::fromImage(ImagemInterface(indice, kLarguraTela, kAlturaTela)));
}

// ---- Pictures --------------------------------------------------------------------------------------------

void TTelaUrna::PintarFundoUrna(QWidget* caixa) {
  QPainter p(caixa);
  p.setRenderHint(QPainter::Antialiasing);
  // White or absent colour gets a grey border so the box stands out on the page; a coloured box is
  // drawn without a pen.
  p.setPen(corFundo_ == clWhite || corFundo_ == clNone ? QPen(Cor(CorBorda), 1) : QPen(Qt::NoPen));
  p.setBrush(Cor(corFundo_ == clNone ? clWhite : corFundo_));
  p.drawRoundedRect(QRectF(0.5, 0.5, caixa->width() - 1, caixa->height() - 1), 14, 14);
}

QImage TTelaUrna::ImagemInterface(int indice, int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The booth's body.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x3a, 0x3f, 0x47));
  p.drawRoundedRect(QRectF(0, 0, w, h), 12, 12);
  // Cards use the full width minus margins; classic takes 62% and leaves the rest for the keypad.
  // Example w 400: screen x 10 to 258, keypad 400 - 258 - 20 = 122 wide.
  const QRectF tela(10, 10, indice == 1 ? w - 20 : w * 0.62, h - 20);
  p.setBrush(QColor(0xf4, 0xf6, 0xf8));
  p.drawRoundedRect(tela, 6, 6);
  QFont f;
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  if (indice == 1) {
    // A poster of six cards: photo, name line, number.
    const int cols = 3, lins = 2;
    // Card size from six cards with 10 px gaps: at w 400, h 225 each is (380 - 40) / 3 = 113.3 by
    // (205 - 30) / 2 = 87.5.
    const double gap = 10, cw = (tela.width() - gap * (cols + 1)) / cols, ch = (tela.height() - gap * (lins + 1)) / lins;
    const QColor tons[] = {QColor(0x4c, 0xaf, 0x50), QColor(0x21, 0x96, 0xf3), QColor(0xff, 0x98, 0x00),
                           QColor(0x9c, 0x27, 0xb0), QColor(0xe9, 0x1e, 0x63), QColor(0x00, 0x96, 0x88)};
    for (int i = 0; i < cols * lins; ++i) {
      // Cards fill row by row: i % 3 gives the column, i / 3 the row.
      const QRectF c(tela.left() + gap + (i % cols) * (cw + gap), tela.top() + gap + (i / cols) * (ch + gap), cw, ch);
      p.setPen(QPen(QColor(0xcf, 0xd6, 0xdd), 1));
      p.setBrush(Qt::white);
      p.drawRoundedRect(c, 6, 6);
      p.setPen(Qt::NoPen);
      p.setBrush(tons[i]);
      const QRectF foto(c.left() + 6, c.top() + 6, c.width() - 12, c.height() * 0.55);
      p.drawRoundedRect(foto, 4, 4);
      p.setBrush(QColor(255, 255, 255, 200));
      // A light head circle and a shoulders bar over the coloured photo area sketch a person.
      p.drawEllipse(QPointF(foto.center().x(), foto.top() + foto.height() * 0.4), foto.height() * 0.18, foto.height() * 0.18);
      p.drawRoundedRect(QRectF(foto.center().x() - foto.height() * 0.3, foto.bottom() - foto.height() * 0.3,
                               foto.height() * 0.6, foto.height() * 0.3),
                        6, 6);
      p.setBrush(QColor(0x90, 0x99, 0xa3));
      p.drawRoundedRect(QRectF(c.left() + 8, foto.bottom() + 6, c.width() - 16, 6), 3, 3);
      p.setPen(QColor(0x26, 0x32, 0x38));
      // The cards carry the numbers 10 to 15.
      p.drawText(QRectF(c.left(), foto.bottom() + 14, c.width(), c.bottom() - foto.bottom() - 16), Qt::AlignCenter,
                 QString::number(10 + i));
    }
  } else {
    // The classic screen: position, digit boxes, photo; beside it the keypad.
    p.setPen(QColor(0x26, 0x32, 0x38));
    p.drawText(QRectF(tela.left() + 10, tela.top() + 8, tela.width() - 20, 16), Qt::AlignLeft, QStringLiteral("SEU VOTO PARA"));
    f.setPixelSize(16);
    p.setFont(f);
    p.drawText(QRectF(tela.left() + 10, tela.top() + 30, tela.width() - 20, 22), Qt::AlignLeft, QStringLiteral("CARGO"));
    for (int i = 0; i < 2; ++i) {
      p.setPen(QPen(QColor(0x26, 0x32, 0x38), 1.5));
      p.setBrush(Qt::white);
      const QRectF caixa(tela.left() + 14 + i * 34, tela.top() + 70, 28, 38);
      p.drawRect(caixa);
      p.drawText(caixa, Qt::AlignCenter, QString::number(i + 1));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xcf, 0xd6, 0xdd));
    const QRectF foto(tela.right() - 84, tela.top() + 30, 70, 90);
    p.drawRoundedRect(foto, 4, 4);
    p.setBrush(QColor(0x90, 0x99, 0xa3));
    // Three grey name lines at 60%, 48% and 36% of the screen width.
    for (int i = 0; i < 3; ++i) p.drawRoundedRect(QRectF(tela.left() + 14, tela.top() + 128 + i * 14, tela.width() * (0.6 - i * 0.12), 6), 3, 3);
    // Keypad.
    const QRectF teclado(tela.right() + 10, 10, w - tela.right() - 20, h - 20);
    p.setBrush(QColor(0x22, 0x26, 0x2b));
    p.drawRoundedRect(teclado, 6, 6);
    // Keys in three columns with 6 px gaps, four rows in the top 68% of the keypad. Example at 122
    // by 205: kw = (122 - 16 - 12) / 3 = 31.3, kh = (139.4 - 8 - 15) / 4 = 29.1.
    const double kw = (teclado.width() - 16 - 2 * 6) / 3, kh = (teclado.height() * 0.68 - 8 - 3 * 5) / 4;
    f.setPixelSize(12);
    p.setFont(f);
    const char* teclas = "1234567890";
    for (int i = 0; i < 10; ++i) {
      // Keys 1 to 9 fill three rows in order; the tenth key, 0, sits alone in the middle column of
      // row four.
      const int col = i == 9 ? 1 : i % 3, lin = i == 9 ? 3 : i / 3;
      const QRectF k(teclado.left() + 8 + col * (kw + 6), teclado.top() + 8 + lin * (kh + 5), kw, kh);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0x44, 0x4a, 0x52));
      p.drawRoundedRect(k, 3, 3);
      p.setPen(Qt::white);
      p.drawText(k, Qt::AlignCenter, QString(QLatin1Char(teclas[i])));
    }
    const QColor botoes[] = {Qt::white, QColor(0xff, 0x98, 0x00), QColor(0x2e, 0x9d, 0x4f)};
    // Three action buttons, white, orange, green, fill the keypad from 72% of its height down to 8
    // px above its bottom.
    const double by = teclado.top() + teclado.height() * 0.72, bw = (teclado.width() - 16 - 2 * 5) / 3;
    for (int i = 0; i < 3; ++i) {
      p.setPen(Qt::NoPen);
      p.setBrush(botoes[i]);
      p.drawRoundedRect(QRectF(teclado.left() + 8 + i * (bw + 5), by, bw, teclado.bottom() - by - 8), 3, 3);
    }
  }
  return img;
}

QImage TTelaUrna::ImagemInsignia(int insignia, int lado) {
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // Badge 2 is a check on the primary colour, 0 an exclamation on dark amber, any other value
  // three dots on grey.
  const QColor fundo = insignia == 0 ? Cor(CorAmbarEscura) : insignia == 2 ? Cor(CorPrimaria) : QColor(0x90, 0x99, 0xa3);
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(fundo);
  p.drawEllipse(QRectF(1, 1, lado - 2, lado - 2));
  QPen traco(Qt::white, lado * 0.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(traco);
  p.setBrush(Qt::NoBrush);
  if (insignia == 2) {
    QPainterPath v;
    v.moveTo(lado * 0.28, lado * 0.52);
    v.lineTo(lado * 0.44, lado * 0.68);
    v.lineTo(lado * 0.73, lado * 0.34);
    p.drawPath(v);
  } else if (insignia == 0) {
    p.drawLine(QPointF(lado * 0.5, lado * 0.24), QPointF(lado * 0.5, lado * 0.58));
    p.drawPoint(QPointF(lado * 0.5, lado * 0.75));
  } else {
    for (int i = 0; i < 3; ++i) p.drawPoint(QPointF(lado * (0.3 + i * 0.2), lado * 0.5));
  }
  return img;
}

QImage TTelaUrna::ImagemRelogio(int lado) {
  QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor cor = Cor(CorPrimariaEscura);
  p.setPen(QPen(cor, lado * 0.09, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The face is set low to leave room for the crown drawn above it at 8% of the side.
  const QRectF mostrador(lado * 0.14, lado * 0.2, lado * 0.72, lado * 0.72);
  p.drawEllipse(mostrador);
  p.drawLine(QPointF(lado * 0.4, lado * 0.08), QPointF(lado * 0.6, lado * 0.08));
  p.drawLine(QPointF(lado * 0.5, lado * 0.08), QPointF(lado * 0.5, lado * 0.2));
  const QPointF c = mostrador.center();
  // Two hands from the centre, one up and one shorter to the right.
  p.drawLine(c, QPointF(c.x(), c.y() - lado * 0.22));
  p.drawLine(c, QPointF(c.x() + lado * 0.16, c.y()));
  return img;
}
