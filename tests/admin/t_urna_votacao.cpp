// The whole way from the Urna screen with the real windows: INICIAR on an election in configuration,
// a voter identified and released, valid, refused and blank votes on the classic ballot, the end
// screen, a second voter suspended, the booth closed with its key and opened again.
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "admin/tela_urna.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/ucedula_controles.h"
#include "booth/janelas/uframe_voto_cartaz.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/uservicos_urna.h"
#include "core/urelogio.h"
#include "urna_admin_apoio.h"

using namespace urna_admin;

namespace {

class VotacaoPelaTela : public UrnaAdmin {
 protected:
  void Tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(alvo, &e);
    QKeyEvent solta(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(alvo, &solta);
    QCoreApplication::processEvents();
  }
  void Digitos(QWidget* alvo, const char* numero) {
    for (const char* c = numero; *c; ++c) Tecla(alvo, Qt::Key_0 + (*c - '0'), Qt::KeypadModifier);
  }
  void Identificar(const char* documento) {
    TFormOperador* op = w_->FormOperadorAtual;
    op->Edoc->clear();
    QTest::keyClicks(op->Edoc, QString::fromLatin1(documento));
    QTest::keyClick(op->Edoc, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  qint64 Votos(const QString& onde) { return Inteiro(QStringLiteral("SELECT COUNT(*) FROM voto WHERE ") + onde); }
};

}  // namespace

TEST_F(VotacaoPelaTela, IniciarVotarSuspenderFecharReabrir) {
  // Voters on the numeric keypad, the poll worker on the keyboard (F1, F4, F5), identification on.
  const qint64 id = NovaEleicao({.identifica = 1, .dispositivo_votacao = 2, .dispositivo_controle = 0});
  Carregar(id);
  dlg_.d.respostas = {1};
  w_->TelaUrna->Bcom->click();
  ASSERT_EQ(docs_.arquivos.size(), 1u);
  ASSERT_NE(w_->ControladorAtual, nullptr);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT status FROM votacao")), 1);
  TFormVotacao* vot = w_->FormVotacaoAtual;
  TFormOperador* op = w_->FormOperadorAtual;
  EXPECT_TRUE(vot->isFullScreen());
  EXPECT_TRUE(op->isWindow());
  EXPECT_EQ(vot->Ltitulo->text(), QStringLiteral("Grêmio Estudantil"));

  // F1 without a voter: nothing opens.
  Tecla(op, Qt::Key_F1);
  EXPECT_FALSE(vot->EmSessao());
  Identificar("111");
  ASSERT_TRUE(op->EleitorSelecionado());
  Tecla(op, Qt::Key_F1);
  ASSERT_TRUE(vot->EmSessao());
  ASSERT_NE(qobject_cast<TFrameVotoClassico*>(vot->Frame()), nullptr);
  // While the voter votes the strip is hidden.
  EXPECT_FALSE(op->isVisible());

  // Presidência, first vote: 10.
  Digitos(vot, "10");
  Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Votos(QStringLiteral("tipo_voto = 'valido' AND ordem_slot = 1")), 1);
  // Second vote: 10 again is refused (no repetition), then blank.
  Digitos(vot, "10");
  Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Votos(QStringLiteral("1 = 1")), 1);
  EXPECT_EQ(w_->ControladorAtual->IdxSlot(), 2);
  Tecla(vot, Qt::Key_Asterisk, Qt::KeypadModifier);
  Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Votos(QStringLiteral("tipo_voto = 'branco' AND id_concorrente IS NULL")), 1);
  // Tesouraria: 2, and the session ends with FIM.
  Digitos(vot, "2");
  Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(Votos(QStringLiteral("1 = 1")), 3);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT votou FROM eleitor WHERE documento = '111'")), 1);
  EXPECT_FALSE(vot->EmSessao());
  EXPECT_TRUE(vot->TelaFim());
  EXPECT_TRUE(op->isVisible());  // with identification it comes back at once

  // The same voter again: refused.
  Identificar("111");
  EXPECT_FALSE(op->EleitorSelecionado());
  // A second voter, suspended in the second vote: the rest become null votes; the voter cast a vote
  // and cannot come back.
  Identificar("222");
  ASSERT_TRUE(op->EleitorSelecionado());
  Tecla(op, Qt::Key_F1);
  ASSERT_TRUE(vot->EmSessao());
  Digitos(vot, "20");
  Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
  Tecla(vot, Qt::Key_F5);
  EXPECT_FALSE(vot->EmSessao());
  EXPECT_EQ(Votos(QStringLiteral("1 = 1")), 6);
  EXPECT_EQ(Votos(QStringLiteral("tipo_voto = 'nulo'")), 2);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT votou FROM eleitor WHERE documento = '222'")), 1);
  EXPECT_EQ(Votos(QStringLiteral("id_grupo = %1").arg(grupo_)), 6);

  // F4 closes the booth; the election stays in voting.
  Tecla(vot, Qt::Key_F4);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->ControladorAtual, nullptr);
  EXPECT_EQ(w_->FormVotacaoAtual, nullptr);
  EXPECT_TRUE(w_->Paineis->isEnabled());
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT status FROM votacao")), 1);
  EXPECT_TRUE(w_->TelaUrna->R1->text().contains(QStringLiteral("Total de votos: 6")));

  // Opened again: the same election goes on, no report, no question.
  w_->TelaUrna->Bcom->click();
  ASSERT_NE(w_->ControladorAtual, nullptr);
  EXPECT_EQ(docs_.arquivos.size(), 1u);
  EXPECT_EQ(w_->ServicosUrna->TotalVotos(), 6);
  Tecla(w_->FormVotacaoAtual, Qt::Key_F4);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->ControladorAtual, nullptr);
}

TEST_F(VotacaoPelaTela, TesteNaoGuardaVotos) {
  const qint64 id = NovaEleicao({.dispositivo_votacao = 2, .dispositivo_controle = 0});
  Carregar(id);
  w_->TelaUrna->Btest->click();
  ASSERT_NE(w_->ControladorAtual, nullptr);
  TFormVotacao* vot = w_->FormVotacaoAtual;
  Tecla(vot, Qt::Key_F1);
  ASSERT_TRUE(vot->EmSessao());
  Digitos(vot, "10");
  Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(w_->ControladorAtual->IdxSlot(), 2);
  Tecla(vot, Qt::Key_F5);
  Tecla(vot, Qt::Key_F4);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->ControladorAtual, nullptr);
  EXPECT_EQ(Votos(QStringLiteral("1 = 1")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("SELECT status FROM votacao")), 0);
  EXPECT_TRUE(Texto(QStringLiteral("SELECT data_inicio_real FROM votacao")).isEmpty());
}

TEST_F(VotacaoPelaTela, CartoesComOMouse) {
  // The cards ballot (mouse), poll worker on the keyboard, no identification; the clock is ours, so
  // the pause after each new ballot passes without waiting.
  TRelogioFalso relogio;
  TRelogioNoTeste noTeste(&relogio);
  const qint64 id = NovaEleicao({.status = 1, .modo_tela = 1, .dispositivo_votacao = 0, .dispositivo_controle = 0});
  Carregar(id);
  w_->AbrirUrna(false);
  ASSERT_NE(w_->ControladorAtual, nullptr);
  TFormVotacao* vot = w_->FormVotacaoAtual;
  Tecla(vot, Qt::Key_F1);
  ASSERT_TRUE(vot->EmSessao());
  auto clicar = [&](QWidget* alvo) {
    ASSERT_NE(alvo, nullptr);
    relogio.Avancar(2000);
    QTest::mouseClick(alvo, Qt::LeftButton, Qt::NoModifier, alvo->rect().center());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  auto cartaz = [&] { return qobject_cast<TFrameVotoCartaz*>(vot->Frame()); };
  ASSERT_NE(cartaz(), nullptr);
  // Presidência: Ana (10), then Ana again refused, then Bia (20).
  clicar(cartaz()->Cartoes().at(0));
  EXPECT_TRUE(cartaz()->Confirmando() || cartaz()->ConfirmacaoVisivel());
  clicar(cartaz()->Controles().BotaoConfirmar);
  EXPECT_EQ(Votos(QStringLiteral("tipo_voto = 'valido' AND ordem_slot = 1")), 1);
  clicar(cartaz()->Cartoes().at(0));
  EXPECT_FALSE(cartaz()->ConfirmacaoVisivel());
  clicar(cartaz()->Cartoes().at(1));
  clicar(cartaz()->Controles().BotaoConfirmar);
  EXPECT_EQ(Votos(QStringLiteral("tipo_voto = 'valido'")), 2);
  // Tesouraria: blank.
  clicar(cartaz()->Controles().BotaoBranco);
  clicar(cartaz()->Controles().BotaoConfirmar);
  EXPECT_EQ(Votos(QStringLiteral("tipo_voto = 'branco' AND id_cargo = %1").arg(cargoB_)), 1);
  EXPECT_EQ(Votos(QStringLiteral("1 = 1")), 3);
  EXPECT_EQ(Votos(QStringLiteral("id_concorrente = (SELECT id_concorrente FROM concorrente WHERE numero = '20')")), 1);
  EXPECT_FALSE(vot->EmSessao());
  EXPECT_TRUE(vot->TelaFim());
  Tecla(vot, Qt::Key_F4);
  QCoreApplication::processEvents();
  EXPECT_EQ(w_->ControladorAtual, nullptr);
}

// The election list's row follows the booth: in voting with no vote once it starts, the stored count
// once it closes, and closed with that count (and the end date) once the election ends.
TEST_F(VotacaoPelaTela, ListaDeVotacoesMostraOsVotosGuardados) {
  const qint64 id = NovaEleicao({.dispositivo_votacao = 2, .dispositivo_controle = 0});
  Carregar(id);
  TTelaVotacoes* lista = w_->TelaVotacoes;
  const auto linha = [&] {
    const int r = lista->LinhaVotacaoNaTabela(id);
    EXPECT_GT(r, 0);
    return std::pair{lista->Celula(1, r), lista->Celula(3, r)};
  };
  EXPECT_EQ(linha(), std::pair(QStringLiteral("Em configuração"), QStringLiteral("0")));
  dlg_.d.respostas = {1};
  w_->TelaUrna->Bcom->click();
  ASSERT_NE(w_->ControladorAtual, nullptr);
  EXPECT_EQ(linha(), std::pair(QStringLiteral("Em votação"), QStringLiteral("0")));

  // Two voters, three votes each.
  for (int eleitor = 0; eleitor < 2; ++eleitor) {
    TFormVotacao* vot = w_->FormVotacaoAtual;
    Tecla(vot, Qt::Key_F1);
    ASSERT_TRUE(vot->EmSessao());
    Digitos(vot, eleitor == 0 ? "10" : "20");
    Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
    Tecla(vot, Qt::Key_Asterisk, Qt::KeypadModifier);
    Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
    Digitos(vot, "2");
    Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_FALSE(vot->EmSessao());
  }
  ASSERT_EQ(Votos(QStringLiteral("1 = 1")), 6);

  // The booth closes: the election goes on, its row shows the six votes.
  Tecla(w_->FormVotacaoAtual, Qt::Key_F4);
  QCoreApplication::processEvents();
  ASSERT_EQ(w_->ControladorAtual, nullptr);
  EXPECT_EQ(linha(), std::pair(QStringLiteral("Em votação"), QStringLiteral("6")));

  // ENCERRAR: closed, with the same six votes and the day it ended.
  dlg_.d.respostas = {1};
  w_->TelaUrna->Bencerrar->click();
  ASSERT_EQ(Inteiro(QStringLiteral("SELECT status FROM votacao")), 2);
  EXPECT_EQ(linha(), std::pair(QStringLiteral("Encerrada"), QStringLiteral("6")));
  const int r = lista->LinhaVotacaoNaTabela(id);
  EXPECT_EQ(lista->Celula(2, r),
            DataLocalDeUtc(Texto(QStringLiteral("SELECT data_fim_real FROM votacao"))).toString(QStringLiteral("dd/MM/yyyy")));
  // As a fresh listing shows it.
  const auto antes = linha();
  lista->listavotacao();
  EXPECT_EQ(linha(), antes);
}
