// The Urna screen: settings stored at once, the switches that refuse, the automatic interval's
// controls after a load, the readiness line with its buttons and the summary.
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <memory>

#include "admin/programa.h"
#include "admin/tela_cargos.h"
#include "admin/tela_eleitores.h"
#include "admin/tela_materiais.h"
#include "admin/tela_opcoes.h"
#include "admin/tela_resultados.h"
#include "admin/tela_urna.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/uconfig_urna.h"
#include "booth/ucontroladoreleicao.h"
#include "core/uini.h"
#include "urna_admin_apoio.h"
#include "visual/flexiswitch.h"

using namespace urna_admin;

namespace {

class TelaUrna : public UrnaAdmin {
 protected:
  TTelaUrna* T() { return w_->TelaUrna; }
  qint64 Coluna(qint64 id, const char* coluna) {
    return Inteiro(QStringLiteral("SELECT %1 FROM votacao WHERE id_votacao = %2").arg(QLatin1String(coluna)).arg(id));
  }
  qint64 Eleitores(qint64 id) { return Inteiro(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = %1").arg(id)); }
  void SemEleitores(qint64 id) {
    dtm_->E(QStringLiteral("DELETE FROM eleitor WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  }
  // An election without voters as its screens show it: Eleitores with "Identificador de Eleitor" off
  // and greyed, the readiness line "OK", and a test booth that needs no document.
  void SemIdentificacaoNasTelasEProntaParaTestar() {
    w_->BCButtonClick(w_->Bele);
    EXPECT_FALSE(w_->TelaEleitores->Checkeleitor->isChecked());
    EXPECT_FALSE(w_->TelaEleitores->Checkeleitor->isEnabled());
    w_->BCButtonClick(w_->Burn);
    EXPECT_EQ(T()->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
    TestarAbreSemIdentificacao();
  }
  // A test booth opened from Testar: it releases voters without a document (no voter panel, waiting
  // in the "fim" state); then closed.
  void TestarAbreSemIdentificacao() {
    ASSERT_TRUE(T()->Btest->isEnabled());
    T()->Btest->click();
    ASSERT_NE(w_->FormOperadorAtual, nullptr);
    ASSERT_NE(w_->ControladorAtual, nullptr);
    EXPECT_TRUE(w_->FormOperadorAtual->Peleitor->isHidden());
    EXPECT_EQ(w_->ControladorAtual->Estado(), 0);
    w_->ControladorAtual->EncerrarUrna();
    QCoreApplication::processEvents();
    EXPECT_EQ(w_->ControladorAtual, nullptr);
  }
};

}  // namespace

TEST_F(TelaUrna, ControlesComOsItensNaOrdem) {
  auto itens = [](QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  };
  EXPECT_EQ(itens(T()->Cvotacao), (QStringList{"Mouse", "Teclado", "Teclado Numérico"}));
  EXPECT_EQ(itens(T()->Ccontrole), (QStringList{"Teclado", "Teclado Numérico", "Mouse"}));
  EXPECT_EQ(itens(T()->Cmonitor), (QStringList{"1 Monitor", "2 Monitores"}));
  EXPECT_EQ(itens(T()->Cinterface), (QStringList{QStringLiteral("Clássica"), QStringLiteral("Cartões")}));
  EXPECT_EQ(itens(T()->Cintervalo), (QStringList{"3 segundos", "5 segundos", "10 segs.", "15 segs."}));
  for (const char* nome : {"Cvotacao", "Ccontrole", "Cmonitor", "Cinterface", "Cintervalo", "CheckVoz", "CheckAutomatico",
                           "CheckTexto", "Lauto", "Iauto", "Itela", "Istatus", "S0", "S1", "R1", "Btest", "Bcom",
                           "Bencerrar", "FundoUrna"})
    EXPECT_NE(w_->Purn->findChild<QWidget*>(QString::fromLatin1(nome)), nullptr) << nome;
  // The two previews and the three badges are drawn, each its own picture.
  EXPECT_NE(TTelaUrna::ImagemInterface(0, 400, 225), TTelaUrna::ImagemInterface(1, 400, 225));
  EXPECT_NE(TTelaUrna::ImagemInsignia(0, 44), TTelaUrna::ImagemInsignia(2, 44));
  EXPECT_NE(TTelaUrna::ImagemInsignia(1, 44), TTelaUrna::ImagemInsignia(2, 44));
}

TEST_F(TelaUrna, IntervaloSegueOAutomaticoAoCarregar) {
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("2"));
  const qint64 com = NovaEleicao({.automatico = 1});
  const qint64 sem = NovaEleicao({.automatico = 0});
  Carregar(com);
  EXPECT_TRUE(T()->CheckAutomatico->isChecked());
  EXPECT_FALSE(T()->Cintervalo->isHidden());
  EXPECT_FALSE(T()->Iauto->isHidden());
  EXPECT_EQ(T()->Lauto->text(), QStringLiteral("Libera automaticamente após:"));
  EXPECT_EQ(T()->Cintervalo->currentIndex(), 2);
  Carregar(sem);
  EXPECT_FALSE(T()->CheckAutomatico->isChecked());
  EXPECT_TRUE(T()->Cintervalo->isHidden());
  EXPECT_TRUE(T()->Iauto->isHidden());
  EXPECT_EQ(T()->Lauto->text(), QStringLiteral("Libera automaticamente"));
  // Loading wrote nothing back.
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QString()), QStringLiteral("2"));
  T()->Cintervalo->setCurrentIndex(3);
  EXPECT_EQ(LerIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QString()), QStringLiteral("3"));
  GravarIni(QStringLiteral("Sistema"), QStringLiteral("Intervalo"), QStringLiteral("x"));
  Carregar(com);
  EXPECT_EQ(T()->Cintervalo->currentIndex(), 0);
}

TEST_F(TelaUrna, AutomaticoRecusadoComIdentificacao) {
  const qint64 id = NovaEleicao({.identifica = 1});
  Carregar(id);
  T()->CheckAutomatico->setChecked(true);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O modo automático está indisponível")));
  EXPECT_FALSE(T()->CheckAutomatico->isChecked());
  EXPECT_TRUE(T()->Cintervalo->isHidden());
  EXPECT_EQ(Coluna(id, "automatico"), 0);

  dtm_->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 0 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  T()->CheckAutomatico->setChecked(true);
  EXPECT_EQ(Coluna(id, "automatico"), 1);
  EXPECT_FALSE(T()->Cintervalo->isHidden());
  T()->CheckAutomatico->setChecked(false);
  EXPECT_EQ(Coluna(id, "automatico"), 0);
  EXPECT_TRUE(T()->Iauto->isHidden());
}

TEST_F(TelaUrna, CartoesPassamAVotacaoParaOMouse) {
  const qint64 id = NovaEleicao({.dispositivo_votacao = 1, .dispositivo_controle = 1});
  Carregar(id);
  T()->Cinterface->setCurrentIndex(1);
  EXPECT_EQ(Coluna(id, "modo_tela"), 1);
  EXPECT_EQ(Coluna(id, "dispositivo_votacao"), 0);
  EXPECT_EQ(T()->Cvotacao->currentIndex(), 0);
  EXPECT_FALSE(T()->Cvotacao->isEnabled());
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("A Interface em Cartões funciona apenas com o Mouse")));
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O dispositivo de votação foi atualizado para Mouse")));
  EXPECT_FALSE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("dispositivo de controle")));
  T()->Cinterface->setCurrentIndex(0);
  EXPECT_TRUE(T()->Cvotacao->isEnabled());
  // Enabled again it is drawn as the other combos are (not a dark box).
  auto claridade = [](QComboBox* c) {
    const QImage img = c->grab().toImage().scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img.pixelColor(0, 0).lightness();
  };
  EXPECT_NEAR(claridade(T()->Cvotacao), claridade(T()->Ccontrole), 25);
  EXPECT_EQ(Coluna(id, "dispositivo_votacao"), 0);
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("mensagem")), 1);
  // The other combos store their index.
  T()->Ccontrole->setCurrentIndex(2);
  T()->Cmonitor->setCurrentIndex(1);
  EXPECT_EQ(Coluna(id, "dispositivo_controle"), 2);
  EXPECT_EQ(Coluna(id, "monitor"), 1);
}

TEST_F(TelaUrna, VozGuiadaPedeOsAudiosDosCargos) {
  const qint64 id = NovaEleicao();
  Carregar(id);
  T()->CheckVoz->setChecked(true);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Faltam gravações de áudio em 2 cargo(s)")));
  EXPECT_FALSE(T()->CheckVoz->isChecked());
  EXPECT_EQ(Coluna(id, "modo_voz"), 0);

  dtm_->E(QStringLiteral("UPDATE cargo SET som = x'52494646' WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
  T()->CheckVoz->setChecked(true);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Todos os cargos já possuem áudio")));
  EXPECT_EQ(Coluna(id, "modo_voz"), 1);
  T()->CheckVoz->setChecked(false);
  EXPECT_EQ(Coluna(id, "modo_voz"), 0);

  // No position yet: on, with the reminder.
  const qint64 vazia = NovaEleicao();
  dtm_->E(QStringLiteral("DELETE FROM concorrente WHERE id_cargo IN (SELECT id_cargo FROM cargo WHERE id_votacao = :v)"),
          {{QStringLiteral("v"), vazia}});
  dtm_->E(QStringLiteral("DELETE FROM cargo WHERE id_votacao = :v"), {{QStringLiteral("v"), vazia}});
  Carregar(vazia);
  T()->CheckVoz->setChecked(true);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("É obrigatório os cargos possuírem áudio")));
  EXPECT_EQ(Coluna(vazia, "modo_voz"), 1);
  EXPECT_EQ(T()->S1->text(), QStringLiteral("BRANCO: cadastre pelo menos um cargo."));
}

TEST_F(TelaUrna, ProntidaoNaTelaEBotoes) {
  const qint64 id = NovaEleicao({.dispositivo_votacao = 1, .dispositivo_controle = 1});
  Carregar(id);
  w_->BCButtonClick(w_->Burn);
  EXPECT_EQ(T()->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
  EXPECT_TRUE(T()->Bcom->isEnabled());
  EXPECT_TRUE(T()->Btest->isEnabled());
  EXPECT_TRUE(T()->R1->text().startsWith(QStringLiteral("Votação Grêmio Estudantil, sem data prevista, com 2 cargos e 4 concorrentes.")));
  // The control device becomes the voter's keyboard: both buttons off with the sentence.
  T()->Ccontrole->setCurrentIndex(0);
  EXPECT_EQ(T()->S1->text(), TextoConflitoDispositivos());
  EXPECT_FALSE(T()->Bcom->isEnabled());
  EXPECT_FALSE(T()->Btest->isEnabled());
  T()->Cvotacao->setCurrentIndex(2);
  EXPECT_TRUE(T()->Bcom->isEnabled());
  EXPECT_EQ(T()->Bcom->text(), QStringLiteral("Iniciar"));
  EXPECT_TRUE(T()->Bencerrar->isHidden());
}

// An Interface stored out of range (a migrated or hand-edited database): the combo shows no item, so
// that either choice is a change and is stored; the voting device changes only when the chosen
// interface asks for it (the cards work with the mouse alone).
TEST_F(TelaUrna, InterfaceForaDaFaixaEscolhidaDeNovo) {
  const QString cartoesSoMouse = QStringLiteral("A Interface em Cartões funciona apenas com o Mouse");
  struct {
    int guardada, dispositivo, controle, escolhida, dispositivoDepois;
    bool avisa;
  } casos[] = {
      {7, 1, 1, 0, 1, false},   // Teclado kept
      {-1, 2, 0, 0, 2, false},  // Teclado Numérico kept
      {7, 1, 1, 1, 0, true},    // the cards turn it to Mouse, with the message
      {-1, 0, 0, 1, 0, false},  // already Mouse: nothing to say
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(testing::Message() << k.guardada << " -> " << k.escolhida << ", dispositivo " << k.dispositivo);
    const qint64 id = NovaEleicao({.dispositivo_votacao = k.dispositivo, .dispositivo_controle = k.controle});
    dtm_->E(QStringLiteral("UPDATE votacao SET modo_tela = :m WHERE id_votacao = :v"),
            {{QStringLiteral("m"), qint64(k.guardada)}, {QStringLiteral("v"), id}});
    // A valid interface shown first: the load of the next election must not leave it on the combo.
    Carregar(NovaEleicao({.modo_tela = 0}));
    dlg_.d.linhas.clear();
    Carregar(id);
    w_->BCButtonClick(w_->Burn);
    EXPECT_EQ(T()->Cinterface->currentIndex(), -1);
    EXPECT_TRUE(T()->Itela->pixmap().isNull()) << "no preview for no interface";
    EXPECT_TRUE(T()->Cvotacao->isEnabled());
    EXPECT_EQ(T()->Cvotacao->currentIndex(), k.dispositivo);
    EXPECT_EQ(T()->S1->text(), TextoModoTelaDesconhecido());
    EXPECT_FALSE(T()->Bcom->isEnabled());
    // Loading and showing the screen wrote nothing and said nothing.
    EXPECT_EQ(Coluna(id, "modo_tela"), k.guardada);
    EXPECT_EQ(Coluna(id, "dispositivo_votacao"), k.dispositivo);
    EXPECT_EQ(dlg_.d.linhas.size(), 0u);

    T()->Cinterface->setCurrentIndex(k.escolhida);
    EXPECT_EQ(Coluna(id, "modo_tela"), k.escolhida);
    EXPECT_EQ(T()->Itela->pixmap().toImage(),
              TTelaUrna::ImagemInterface(k.escolhida, 400, 225).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(Coluna(id, "dispositivo_votacao"), k.dispositivoDepois);
    EXPECT_EQ(T()->Cvotacao->currentIndex(), k.dispositivoDepois);
    EXPECT_EQ(T()->Cvotacao->isEnabled(), k.escolhida == 0);
    EXPECT_EQ(dlg_.d.Mostrou(QStringLiteral("mensagem"), cartoesSoMouse), k.avisa);
    EXPECT_EQ(T()->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
    EXPECT_TRUE(T()->Bcom->isEnabled());
    EXPECT_TRUE(T()->Btest->isEnabled());
  }
}

// A device stored out of range: its combo shows no item and the readiness line names the setting to
// choose, with both buttons off; any item chosen is a change and is stored (then the line judges
// the pair as usual).
TEST_F(TelaUrna, DispositivoForaDaFaixaEscolhidoDeNovo) {
  const QString ok = QStringLiteral("OK: Pronto para iniciar.");
  struct {
    bool votacao;  // Cvotacao, else Ccontrole
    int guardado, outro, escolhido;
    QString depois;
  } casos[] = {
      {true, 7, 1, 0, ok},                                 // Mouse
      {true, -1, 1, 0, ok},                                // Mouse
      {true, 7, 1, 1, ok},                                 // Teclado
      {true, -1, 1, 2, TextoConflitoDispositivos()},       // Teclado Numérico with the numeric control
      {false, 7, 1, 0, TextoConflitoDispositivos()},       // Teclado with the voter's keyboard
      {false, -1, 1, 0, TextoConflitoDispositivos()},
      {false, 7, 0, 0, ok},                                // Teclado, the voter on the mouse
      {false, -1, 1, 2, ok},                               // Mouse
      {false, 7, 1, 1, ok},                                // Teclado Numérico
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(testing::Message() << (k.votacao ? "votação " : "controle ") << k.guardado << " -> " << k.escolhido);
    const char* coluna = k.votacao ? "dispositivo_votacao" : "dispositivo_controle";
    const qint64 id = k.votacao ? NovaEleicao({.dispositivo_votacao = k.guardado, .dispositivo_controle = k.outro})
                                : NovaEleicao({.dispositivo_votacao = k.outro, .dispositivo_controle = k.guardado});
    // A valid election shown first, on the item that will be chosen: the load must not leave it there.
    Carregar(NovaEleicao({.dispositivo_votacao = k.escolhido, .dispositivo_controle = k.escolhido}));
    dlg_.d.linhas.clear();
    Carregar(id);
    w_->BCButtonClick(w_->Burn);
    QComboBox* combo = k.votacao ? T()->Cvotacao : T()->Ccontrole;
    QComboBox* outro = k.votacao ? T()->Ccontrole : T()->Cvotacao;
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(combo->currentText().isEmpty());
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_EQ(outro->currentIndex(), k.outro);
    EXPECT_EQ(T()->S1->text(),
              k.votacao ? TextoDispositivoVotacaoDesconhecido() : TextoDispositivoControleDesconhecido());
    EXPECT_FALSE(T()->Bcom->isEnabled());
    EXPECT_FALSE(T()->Btest->isEnabled());
    // Loading and showing the screen wrote nothing and said nothing.
    EXPECT_EQ(Coluna(id, coluna), k.guardado);
    EXPECT_EQ(dlg_.d.linhas.size(), 0u);

    combo->setCurrentIndex(k.escolhido);
    EXPECT_EQ(Coluna(id, coluna), k.escolhido);
    EXPECT_EQ(T()->S1->text(), k.depois);
    EXPECT_EQ(T()->Bcom->isEnabled(), k.depois == ok);
    EXPECT_EQ(T()->Btest->isEnabled(), k.depois == ok);
    EXPECT_EQ(dlg_.d.linhas.size(), 0u);
  }
}

// An election in voting with a device stored out of range, or both devices on the voter's keyboard:
// "Continuar" refuses to open the booth, so the readiness line names the setting to choose, in the
// colours of something to correct, as before the start; with usable settings it reads "VOTAÇÃO EM
// CURSO" in the colours of ready.
TEST_F(TelaUrna, EmVotacaoComDispositivoACorrigir) {
  const QString emCurso = QStringLiteral("VOTAÇÃO EM CURSO");
  struct {
    int votacao, controle;
    QString linha;
  } casos[] = {
      {7, 1, TextoDispositivoVotacaoDesconhecido()},
      {-1, 1, TextoDispositivoVotacaoDesconhecido()},
      {1, 7, TextoDispositivoControleDesconhecido()},
      {1, 0, TextoConflitoDispositivos()},
      {1, 1, emCurso},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(testing::Message() << k.votacao << " / " << k.controle);
    const qint64 id = NovaEleicao({.status = 1, .dispositivo_votacao = k.votacao, .dispositivo_controle = k.controle});
    Carregar(id);
    w_->BCButtonClick(w_->Burn);
    EXPECT_EQ(T()->Bcom->text(), QStringLiteral("Continuar"));
    EXPECT_EQ(T()->S1->text(), k.linha);
    const bool pronto = k.linha == emCurso;
    EXPECT_EQ(T()->Istatus->pixmap().toImage(),
              TTelaUrna::ImagemInsignia(pronto ? 2 : 0, 44).convertToFormat(T()->Istatus->pixmap().toImage().format()));
    EXPECT_TRUE(T()->S1->styleSheet().contains(CorParaHex(CorTextoContraste(pronto ? CorPrimariaEscura : CorAmbarEscura))))
        << T()->S1->styleSheet().toStdString();
  }
}

// The cards ballot takes clicks whatever voting device is stored: an unknown one keeps nothing from
// opening, and its combo (off with the cards) holds no item (it reads "Mouse"). Back to the classic ballot the line asks
// for it; the cards again turn it to Mouse, saying so.
TEST_F(TelaUrna, CartoesComDispositivoDeVotacaoForaDaFaixa) {
  for (const int guardado : {7, -1}) {
    SCOPED_TRACE(guardado);
    const qint64 id = NovaEleicao({.modo_tela = 1, .dispositivo_votacao = guardado, .dispositivo_controle = 1});
    Carregar(NovaEleicao());
    dlg_.d.linhas.clear();
    Carregar(id);
    w_->BCButtonClick(w_->Burn);
    EXPECT_EQ(T()->Cvotacao->currentIndex(), -1);
    EXPECT_FALSE(T()->Cvotacao->isEnabled());
    EXPECT_EQ(T()->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
    EXPECT_TRUE(T()->Bcom->isEnabled());

    T()->Cinterface->setCurrentIndex(0);
    EXPECT_TRUE(T()->Cvotacao->isEnabled());
    EXPECT_EQ(T()->Cvotacao->currentIndex(), -1);
    EXPECT_EQ(T()->S1->text(), TextoDispositivoVotacaoDesconhecido());
    EXPECT_FALSE(T()->Bcom->isEnabled());
    EXPECT_EQ(Coluna(id, "dispositivo_votacao"), guardado);
    EXPECT_EQ(dlg_.d.linhas.size(), 0u);

    T()->Cinterface->setCurrentIndex(1);
    EXPECT_EQ(Coluna(id, "dispositivo_votacao"), 0);
    EXPECT_EQ(T()->Cvotacao->currentIndex(), 0);
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("mensagem")), 1);
    EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("O dispositivo de votação foi atualizado para Mouse")));
    EXPECT_EQ(T()->S1->text(), QStringLiteral("OK: Pronto para iniciar."));
  }
}

namespace {

// The program's own font for the time of a test.
struct FonteDoPrograma {
  QFont antes = QApplication::font();
  FonteDoPrograma() { RegistrarFontes(); }
  ~FonteDoPrograma() { QApplication::setFont(antes); }
};

// The fixture's window built again under the program's font, as the program builds it.
class TelaUrnaNaFonte : public TelaUrna {
 protected:
  void SetUp() override {
    TelaUrna::SetUp();
    fonte_ = std::make_unique<FonteDoPrograma>();
    delete w_;
    w_ = new TFmain;
    w_->SomUrna = &som_;
  }
  void TearDown() override {
    TelaUrna::TearDown();
    fonte_.reset();
  }
  std::unique_ptr<FonteDoPrograma> fonte_;
};

// The caption of a switch: the label beside it (same parent, on its row, at most 40 px away) that
// holds the text; null when there is none.
QLabel* LegendaDaChave(const TFlexiSwitch* chave, const QString& texto) {
  for (QLabel* l : chave->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    if (l->text() != texto || l->isHidden()) continue;
    const QRect c = chave->geometry(), r = l->geometry();
    const bool naLinha = r.top() <= c.center().y() && c.center().y() <= r.bottom();
    const int distancia = r.left() >= c.right() ? r.left() - c.right() : c.left() - r.right();
    if (naLinha && distancia >= 0 && distancia <= 40) return l;
  }
  return nullptr;
}

std::string Retangulo(const QRect& r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The text as the label lays it out (word-wrapped at its width when it wraps) holds in its box.
void TextoInteiro(const QLabel* l) {
  const QRect caixa = l->contentsRect();
  const int flags = int(l->alignment() & Qt::AlignHorizontal_Mask) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
  const QRect usado = l->fontMetrics().boundingRect(QRect(0, 0, caixa.width(), 10000), flags, l->text());
  EXPECT_LE(usado.width(), caixa.width()) << l->objectName().toStdString() << " " << Retangulo(usado) << " in "
                                          << Retangulo(caixa);
  EXPECT_LE(usado.height(), caixa.height()) << l->objectName().toStdString() << " " << Retangulo(usado) << " in "
                                            << Retangulo(caixa);
}

// The caption's text, where the label draws it, is inside its parent and no other control of that
// parent lies over it.
void LegendaLivre(const QLabel* l) {
  QWidget* const pai = l->parentWidget();
  const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
  const QRect texto =
      l->fontMetrics().boundingRect(l->contentsRect(), flags, l->text()).translated(l->geometry().topLeft());
  EXPECT_TRUE(pai->rect().contains(texto)) << l->objectName().toStdString() << " " << Retangulo(texto) << " out of "
                                           << Retangulo(pai->rect());
  for (const QWidget* v : pai->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (v == l || v->isHidden()) continue;
    EXPECT_FALSE(v->geometry().intersects(texto))
        << l->objectName().toStdString() << " " << Retangulo(texto) << " under " << v->objectName().toStdString()
        << " " << Retangulo(v->geometry());
  }
}

}  // namespace

// Each switch of the booth screen shows its caption beside it, whole and clear of every other control,
// and the automatic release's own controls (its line, the clock and the interval) stay clear of each
// other and of everything else, automatic release on and off, with the window at the two usual widths.
TEST_F(TelaUrnaNaFonte, CadaChaveComALegendaInteiraAoLado) {
  Carregar(NovaEleicao());
  const struct {
    TFlexiSwitch* chave;
    const char* legenda;
  } chaves[] = {{T()->CheckVoz, "Voz guiada"}, {T()->CheckTexto, "Texto Grande"}, {T()->CheckAutomatico, "Modo Automático"}};
  for (const QSize janela : {QSize(1024, 768), QSize(1366, 768)}) {
    w_->resize(janela);
    w_->show();
    w_->BCButtonClick(w_->Burn);
    for (const bool automatico : {false, true}) {
      SCOPED_TRACE(std::to_string(janela.width()) + (automatico ? " automático" : " manual"));
      T()->CheckAutomatico->setChecked(automatico);
      QCoreApplication::processEvents();
      ASSERT_EQ(T()->Cintervalo->isVisible(), automatico);
      for (const auto& c : chaves) {
        SCOPED_TRACE(c.legenda);
        ASSERT_TRUE(c.chave->isVisible());
        QLabel* const l = LegendaDaChave(c.chave, QString::fromUtf8(c.legenda));
        ASSERT_NE(l, nullptr) << "no caption beside the switch";
        EXPECT_TRUE(l->isVisible());
        TextoInteiro(l);
        LegendaLivre(l);
      }
      TextoInteiro(T()->Lauto);
      for (const QWidget* v : {static_cast<QWidget*>(T()->Lauto), static_cast<QWidget*>(T()->Iauto),
                               static_cast<QWidget*>(T()->Cintervalo)}) {
        if (v->isHidden()) continue;
        EXPECT_TRUE(w_->Purn->rect().contains(v->geometry())) << v->objectName().toStdString();
        for (const QWidget* o : w_->Purn->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          if (o == v || o->isHidden()) continue;
          EXPECT_FALSE(o->geometry().intersects(v->geometry()))
              << v->objectName().toStdString() << " " << Retangulo(v->geometry()) << " under "
              << o->objectName().toStdString() << " " << Retangulo(o->geometry());
        }
      }
    }
  }
}

// The switches of the other screens show their captions the same way: beside the switch, whole, inside
// their panel and under no other control.
TEST_F(TelaUrnaNaFonte, ChavesDasOutrasTelasComALegendaInteiraAoLado) {
  Carregar(NovaEleicao());
  w_->resize(1024, 768);
  w_->show();
  const struct {
    TFlexiSwitch* chave;
    const char* legenda;
  } chaves[] = {
      {w_->CheckNovidades, "Fique por dentro das novidades"},
      {w_->TelaOpcoes->CheckMascara, "Mascarar documentos nas impressões"},
      {w_->TelaOpcoes->CheckDadosTec, "Dados técnicos"},
      {w_->TelaEleitores->Checkeleitor, "Identificador de Eleitor"},
      {w_->TelaCargos->Crepetir, "Permitir repetição"},
      {w_->TelaResultados->Spercentuais, "% Percentuais sobre votos válidos"},
      {w_->TelaResultados->Spesos, "⚖ Aplicar pesos dos grupos"},
      {w_->TelaMateriais->CheckLink, "Inserir link"},
      {w_->TelaVotacoes->Cvoturna,
       "Usar a mesma configuração da urna da última votação realizada (tela, modo voz, dispositivos e monitores)"},
      {w_->TelaVotacoes->FScargo, "Cargos"},
      {w_->TelaVotacoes->Fsconcorrente, "Concorrentes"},
      {w_->TelaVotacoes->FSgrupo, "Grupos"},
      {w_->TelaVotacoes->FSeleitor, "Eleitores"},
  };
  for (const auto& c : chaves) {
    SCOPED_TRACE(c.legenda);
    ASSERT_NE(c.chave, nullptr);
    // The screen of the switch shown, at the window's size.
    for (QWidget* x = c.chave; x; x = x->parentWidget()) {
      if (x->parentWidget() != w_->Paineis) continue;
      w_->Paineis->setCurrentWidget(x);
      QCoreApplication::processEvents();
      break;
    }
    const QLabel* const l = LegendaDaChave(c.chave, QString::fromUtf8(c.legenda));
    ASSERT_NE(l, nullptr) << "no caption beside the switch " << c.chave->objectName().toStdString();
    TextoInteiro(l);
    LegendaLivre(l);
  }
}

// Duplicated from an election that identifies its voters, with the booth settings and without groups
// and voters (from the elections screen's own form): the copy does not identify anyone, the voters
// screen shows that, and the booth opens releasing voters without a document.
TEST_F(TelaUrna, DuplicataSemEleitoresNaoIdentifica) {
  const qint64 origem = NovaEleicao({.identifica = 1});
  TTelaVotacoes* v = w_->TelaVotacoes;
  v->listavotacao();
  ASSERT_EQ(Atual.VotacaoAtualId, origem);
  v->Bvduplicar->click();
  ASSERT_FALSE(v->Pduplicar->isHidden());
  ASSERT_TRUE(v->Cvoturna->isChecked());
  v->FSgrupo->setChecked(false);
  ASSERT_FALSE(v->FSeleitor->isChecked());
  v->Bvsalvar->click();
  const qint64 copia = Atual.VotacaoAtualId;
  ASSERT_GT(copia, origem);
  EXPECT_EQ(Eleitores(copia), 0);
  EXPECT_EQ(Coluna(copia, "identifica_eleitor"), 0);
  EXPECT_EQ(Coluna(copia, "dispositivo_votacao"), 1) << "the booth settings come along";
  EXPECT_EQ(Coluna(origem, "identifica_eleitor"), 1);

  v->Bvabrir->click();
  ASSERT_TRUE(Atual.TelaCarregada);
  ASSERT_EQ(Atual.VotacaoAtualId, copia);
  SemIdentificacaoNasTelasEProntaParaTestar();
  // With its voters the copy identifies them, as the origin does.
  w_->BCButtonClick(w_->Bvot);
  v->DefinirLinhaAtual(v->LinhaVotacaoNaTabela(origem));
  v->Bvduplicar->click();
  v->Bvsalvar->click();
  EXPECT_EQ(Eleitores(Atual.VotacaoAtualId), 2);
  EXPECT_EQ(Coluna(Atual.VotacaoAtualId, "identifica_eleitor"), 1);
}

// An election stored with identification on and no voter (a copy made before, voters removed where
// the voters screen did not see it): loading it in configuration turns identification off in the
// election as on the screen, and the booth opens releasing voters without a document. In voting
// identification never changes: the readiness line names it and "Continuar" opens no booth that
// would wait for a document nobody has, until a voter is added.
TEST_F(TelaUrna, IdentificacaoSemEleitoresNaoAbreUrnaQueEsperaDocumento) {
  const qint64 id = NovaEleicao({.identifica = 1});
  SemEleitores(id);
  Carregar(id);
  EXPECT_EQ(Coluna(id, "identifica_eleitor"), 0);
  SemIdentificacaoNasTelasEProntaParaTestar();

  const qint64 emVotacao = NovaEleicao({.status = 1, .identifica = 1});
  SemEleitores(emVotacao);
  Carregar(emVotacao);
  w_->BCButtonClick(w_->Burn);
  EXPECT_EQ(Coluna(emVotacao, "identifica_eleitor"), 1);
  EXPECT_EQ(T()->S1->text(), TextoIdentificacaoSemEleitores());
  EXPECT_EQ(T()->Istatus->pixmap().toImage(),
            TTelaUrna::ImagemInsignia(0, 44).convertToFormat(T()->Istatus->pixmap().toImage().format()));
  dlg_.d.linhas.clear();
  w_->BcomClick();
  EXPECT_EQ(dlg_.d.linhas.size(), 1u);
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), TextoIdentificacaoSemEleitores()));
  EXPECT_EQ(w_->ControladorAtual, nullptr);
  EXPECT_EQ(w_->FormOperadorAtual, nullptr);
  dtm_->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, id_grupo) VALUES (:v, 'Nova', '333', :g)"),
          {{QStringLiteral("v"), emVotacao}, {QStringLiteral("g"), Inteiro(QStringLiteral("SELECT MAX(id_grupo) FROM grupo"))}});
  T()->StatusVotacao();
  EXPECT_EQ(T()->S1->text(), QStringLiteral("VOTAÇÃO EM CURSO"));
}

// The voters screen turning identification off for an election without voters, with a failure at
// each database call in turn: the switch always shows what is stored, one failure gives one message,
// and while identification stays stored on the readiness line names it, Testar and INICIAR are off
// and neither opening builds a booth.
TEST_F(TelaUrna, IdentificacaoSemEleitoresComFalhaEmCadaChamada) {
  const qint64 id = NovaEleicao({.identifica = 1});
  Carregar(id);
  SemEleitores(id);
  TTelaEleitores* e = w_->TelaEleitores;
  bool terminou = false;
  for (int n = 1; n < 40 && !terminou; ++n) {
    SCOPED_TRACE(n);
    dtm_->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
    w_->FlexiPsiu(e->Checkeleitor, 1);
    dlg_.d.linhas.clear();
    FalharChamadaDoBanco(n);
    try {
      e->HouveNovosEleitores(false);
    } catch (...) {
    }
    terminou = ChamadasDoBanco() < n;
    FalharChamadaDoBanco(0);
    EXPECT_EQ(dlg_.d.linhas.size(), terminou ? 0u : 1u);
    const bool guardada = Coluna(id, "identifica_eleitor") == 1;
    EXPECT_EQ(e->Checkeleitor->isChecked(), guardada);
    if (terminou) {
      EXPECT_FALSE(e->Checkeleitor->isEnabled());
    }
    T()->StatusVotacao();
    EXPECT_EQ(T()->S1->text(), guardada ? TextoIdentificacaoSemEleitores() : QStringLiteral("OK: Pronto para iniciar."));
    EXPECT_EQ(T()->Bcom->isEnabled(), !guardada);
    EXPECT_EQ(T()->Btest->isEnabled(), !guardada);
    if (!guardada) continue;
    dlg_.d.linhas.clear();
    w_->AbrirUrna(true);
    dlg_.d.respostas = {1};
    w_->BcomClick();
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("mensagem")), 2);
    EXPECT_EQ(dlg_.d.Contar(QStringLiteral("confirmar")), 0);
    EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), TextoIdentificacaoSemEleitores()));
    EXPECT_TRUE(docs_.arquivos.empty());
    EXPECT_EQ(w_->ControladorAtual, nullptr);
    EXPECT_EQ(Coluna(id, "status"), 0);
  }
  EXPECT_TRUE(terminou);
  EXPECT_EQ(Coluna(id, "identifica_eleitor"), 0);
}

// The readiness line holds its longest sentences whole: the link to shorten alone, and with the
// identification without voters on two lines.
TEST_F(TelaUrna, LinhaDeProntidaoCabeNoPainel) {
  const QString longo = QStringLiteral("https://exemplo.org/") + QString(140, QLatin1Char('a'));
  const qint64 id = NovaEleicao();
  dtm_->E(QStringLiteral("UPDATE votacao SET usarlink = 1, link = :l WHERE id_votacao = :v"),
          {{QStringLiteral("l"), longo}, {QStringLiteral("v"), id}});
  Carregar(id);
  w_->BCButtonClick(w_->Burn);
  for (const QStringList& esperado : {QStringList{TextoLinkLongoDemais()},
                                      QStringList{TextoIdentificacaoSemEleitores(), TextoLinkLongoDemais()}}) {
    SCOPED_TRACE(esperado.size());
    if (esperado.size() == 2) {
      // Stored where the voters screen did not see it.
      SemEleitores(id);
      dtm_->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), id}});
    }
    T()->StatusVotacao();
    QLabel* s1 = T()->S1;
    EXPECT_EQ(s1->text(), esperado.join(QLatin1Char('\n')));
    EXPECT_FALSE(T()->Bcom->isEnabled());
    EXPECT_FALSE(T()->Btest->isEnabled());
    const QRect usado = QFontMetrics(s1->font()).boundingRect(QRect(0, 0, s1->width(), 10000), Qt::TextWordWrap, s1->text());
    EXPECT_LE(usado.height(), s1->height()) << s1->text().toStdString();
    EXPECT_LE(usado.width(), s1->width());
    EXPECT_LE(s1->geometry().bottom(), s1->parentWidget()->height());
  }
}

// The cards ballot is always voted with the mouse: its voter-device box, off, reads "Mouse" as painted
// (legible, in grey, the very pixels of an off box holding that item), whether the cards were loaded
// or chosen on the screen and whatever device is stored, a device the box does not know too. Back to
// the classic ballot the box is on again and shows what is stored.
TEST_F(TelaUrnaNaFonte, CartoesComMouseNaCaixaDoDispositivoDeVotacao) {
  const struct {
    const char* caso;
    int modoGuardado, dispositivoGuardado;
    int indice;  // the box's item with the cards
  } casos[] = {
      {"carregada com cartões, Mouse", 1, 0, 0},
      {"carregada com cartões, dispositivo desconhecido", 1, 7, -1},
      {"cartões escolhidos, era Teclado", 0, 1, 0},
  };
  w_->resize(1024, 768);
  w_->show();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    dlg_.d.linhas.clear();
    const qint64 id = NovaEleicao({.modo_tela = c.modoGuardado, .dispositivo_votacao = c.dispositivoGuardado,
                                   .dispositivo_controle = 1});
    Carregar(id);
    w_->BCButtonClick(w_->Burn);
    if (c.modoGuardado == 0) T()->Cinterface->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QComboBox* const caixa = T()->Cvotacao;
    ASSERT_EQ(T()->Cinterface->currentIndex(), 1);
    EXPECT_FALSE(caixa->isEnabled());
    EXPECT_EQ(caixa->currentIndex(), c.indice);

    // An off box of the same size, font and colours holding the one item "Mouse", beside it.
    QComboBox modelo(caixa->parentWidget());
    modelo.addItem(QStringLiteral("Mouse"));
    modelo.setGeometry(QRect(QPoint(0, 0), caixa->size()));
    modelo.setFont(caixa->font());
    modelo.setPalette(caixa->palette());
    modelo.setEnabled(false);
    modelo.show();
    const QImage pintada = caixa->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pintada, modelo.grab().toImage().convertToFormat(QImage::Format_RGB32));
    // Its text is there to read: dark ink on the box's field, as wide as "Mouse".
    QStyleOptionComboBox o;
    o.initFrom(caixa);
    const QRect campo = caixa->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, caixa);
    const int fundo = pintada.pixelColor(campo.right() - 1, campo.center().y()).lightness();
    int esquerda = campo.right(), direita = campo.left();
    for (int y = campo.top(); y <= campo.bottom(); ++y)
      for (int x = campo.left(); x <= campo.right(); ++x)
        if (pintada.pixelColor(x, y).lightness() < fundo - 80) {
          esquerda = std::min(esquerda, x);
          direita = std::max(direita, x);
        }
    ASSERT_LE(esquerda, direita) << "nothing legible in the box";
    EXPECT_NEAR(direita - esquerda + 1, caixa->fontMetrics().horizontalAdvance(QStringLiteral("Mouse")), 3);

    T()->Cinterface->setCurrentIndex(0);
    EXPECT_TRUE(caixa->isEnabled());
    EXPECT_EQ(caixa->currentIndex(), c.indice);
    EXPECT_EQ(caixa->currentText(), c.indice < 0 ? QString() : QStringLiteral("Mouse"));
    EXPECT_EQ(Coluna(id, "dispositivo_votacao"), c.modoGuardado == 0 ? 0 : c.dispositivoGuardado);
  }
}
