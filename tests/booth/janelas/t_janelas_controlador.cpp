// The two real windows driven by the booth controller on a fresh database: the voter is identified
// in the docked poll-worker window, released with F1, votes with the numeric keypad from either
// window, and the booth returns to "FIM" with the document field ready and the group panel counted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/udados_urna.h"
#include "booth/uservicos_urna.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

namespace {

class JanelasComControlador : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual.VotacaoAtualId = 0;
    DefinirDialogos(&dialogos.d);
    apoio::NovoBanco(dtm);
    TDtm& d = *dtm;
    d.conec.ExecuteDirect(QStringLiteral("PRAGMA synchronous = OFF"));
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, "
                       "dispositivo_votacao, dispositivo_controle) VALUES ('u-1', 'Grêmio', 1, 1, 2, 0)"));
    idv = d.Query.UltimoIdInserido();
    auto cargo = [&](const QString& nome, int ordem, const QString& numero) {
      d.E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                         "ordem_exibicao, repetir) VALUES (:v, :n, 2, 1, 1, :o, 0)"),
          {{QStringLiteral("v"), idv}, {QStringLiteral("n"), nome}, {QStringLiteral("o"), ordem}});
      const qint64 id = d.Query.UltimoIdInserido();
      d.E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, 'Chapa', '')"),
          {{QStringLiteral("c"), id}, {QStringLiteral("n"), numero}});
      return id;
    };
    cargo(QStringLiteral("Presidência"), 1, QStringLiteral("12"));
    cargo(QStringLiteral("Conselho"), 2, QStringLiteral("34"));
    d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'Alunos', 1)"), {{QStringLiteral("v"), idv}});
    grupo = d.Query.UltimoIdInserido();
    d.E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, ' Ana ', '123', 0, :g)"),
        {{QStringLiteral("v"), idv}, {QStringLiteral("g"), grupo}});
    dialogos.d.linhas.clear();

    // Two monitors: the poll-worker window docked in the main window.
    vot = std::make_unique<TFormVotacao>();
    principal = std::make_unique<QWidget>();
    auto* lay = new QVBoxLayout(principal.get());
    op = new TFormOperador(principal.get());
    lay->addWidget(op);
    op->SetIdVotacao(idv);
    op->SetJanelaVotacao(vot.get());
    op->MostrarPainelDispositivo(0);
    op->ArranjarEncaixado(CorPrimaria, QPixmap(), QStringLiteral("Escola"));
    principal->resize(1366, 700);
    principal->show();
    vot->SetModoTela(0);
    vot->resize(1024, 600);
    vot->show();

    ctrl = std::make_unique<TControladorEleicao>();
    serv = std::make_unique<TServicosUrna>(idv, op, vot.get(), nullptr);
    ctrl->ConfigurarAutomatico(false, 0, true);
    ctrl->VincularFormularios(op, vot.get());
    serv->Ligar(*ctrl);
    ctrl->SetDispositivoControle(0);
    ctrl->SetIdVotacao(idv);
    ctrl->SetCargos(CarregarCargosUrna(idv));
    serv->AtualizarTotalVotosOperador();
    QApplication::processEvents();
  }

  void TearDown() override {
    ctrl->Desvincular();
    serv->Desvincular();
    ctrl.reset();
    serv.reset();
    principal.reset();
    vot.reset();
    apoio::FecharBanco(dtm);
    DefinirDialogos(nullptr);
  }

  void Tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(alvo, &e);
    QApplication::processEvents();
  }
  qint64 Contar(const QString& sql) {
    dtm->P(sql, {{QStringLiteral("v"), idv}});
    const qint64 n = dtm->Query.Field(0).AsInteger();
    dtm->Query.Close();
    return n;
  }

  std::unique_ptr<TDtm> dtm;
  apoio::DialogosNoTeste dialogos;
  qint64 idv = 0, grupo = 0;
  std::unique_ptr<TFormVotacao> vot;
  std::unique_ptr<QWidget> principal;
  TFormOperador* op = nullptr;
  std::unique_ptr<TControladorEleicao> ctrl;
  std::unique_ptr<TServicosUrna> serv;
};

TEST_F(JanelasComControlador, IdentificaLiberaVotaEVoltaAoFim) {
  // Waiting: the keyboard's instructions (the device was set after the first waiting screen).
  EXPECT_EQ(vot->Lfim->text(), TFormVotacao::TextoAguardando(0));
  EXPECT_EQ(op->Lvotacao->text(), QStringLiteral("AGUARDANDO DOCUMENTO"));
  EXPECT_EQ(op->window()->focusWidget(), op->Edoc);
  EXPECT_EQ(op->Leleitoresg->text(), QStringLiteral("1"));
  EXPECT_EQ(op->Lvotosg->text(), QStringLiteral("0"));

  // F1 without a voter only asks for the document.
  Tecla(principal.get(), Qt::Key_F1);
  EXPECT_FALSE(vot->EmSessao());
  EXPECT_EQ(op->Lmsgeleitor->text(), QStringLiteral("Informe o documento e pressione ENTER"));

  QTest::keyClicks(op->Edoc, QStringLiteral("123"));
  QTest::keyClick(op->Edoc, Qt::Key_Return);
  ASSERT_TRUE(op->EleitorSelecionado());
  Tecla(op->Edoc, Qt::Key_F1);
  ASSERT_TRUE(vot->EmSessao());
  EXPECT_EQ(op->Lvotacao->text(), QStringLiteral("DIGITANDO"));
  ASSERT_NE(qobject_cast<TFrameVotoClassico*>(vot->Frame()), nullptr);
  EXPECT_EQ(vot->DispositivoVotacaoAtual(), 2);

  // Keypad digits from the docked window reach the ballot; typed into the document field they do not.
  Tecla(op->Edoc, Qt::Key_9, Qt::KeypadModifier);
  Tecla(principal.get(), Qt::Key_1, Qt::KeypadModifier);
  Tecla(vot.get(), Qt::Key_Down, Qt::KeypadModifier);  // NumLock off: 2
  EXPECT_EQ(vot->GetNumeroDigitado(), QStringLiteral("12"));
  EXPECT_TRUE(op->Edoc->text() == QStringLiteral("123"));
  EXPECT_EQ(op->Lvotacao->text(), QStringLiteral("CONFIRMAÇÃO"));
  TFrameVotoBase* primeira = vot->Frame();
  Tecla(vot.get(), Qt::Key_Enter, Qt::KeypadModifier);
  // The next position has its own ballot.
  EXPECT_NE(vot->Frame(), primeira);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v")), 1);
  EXPECT_TRUE(vot->GetNumeroDigitado().isEmpty());

  // Blank with keypad *, confirmed with the keypad's separator, from the docked window.
  Tecla(principal.get(), Qt::Key_Asterisk, Qt::KeypadModifier);
  Tecla(principal.get(), Qt::Key_Comma, Qt::KeypadModifier);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v AND tipo_voto = 'branco'")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :v AND votou = 1")), 1);

  // Back to waiting: "FIM", the field empty and focused, the group panel counted in memory.
  EXPECT_FALSE(vot->EmSessao());
  EXPECT_TRUE(vot->TelaFim());
  EXPECT_EQ(vot->Lfim->text(), QStringLiteral("FIM"));
  EXPECT_TRUE(op->Edoc->text().isEmpty());
  EXPECT_FALSE(op->Edoc->isReadOnly());
  EXPECT_EQ(op->window()->focusWidget(), op->Edoc);
  EXPECT_EQ(op->Lvotosg->text(), QStringLiteral("2"));
  EXPECT_NE(op->Lprimeirog->text(), QStringLiteral("--"));
  EXPECT_EQ(op->Lvotos->text(), QStringLiteral("2"));
  // The same voter again: already voted.
  QTest::keyClicks(op->Edoc, QStringLiteral("123"));
  QTest::keyClick(op->Edoc, Qt::Key_Return);
  EXPECT_EQ(op->Lmsgeleitor->text(), QStringLiteral("ELEITOR JÁ VOTOU"));
  Tecla(principal.get(), Qt::Key_F1);
  EXPECT_FALSE(vot->EmSessao());
  // The end screen's time runs out: the instructions.
  vot->TimerFimTimer();
  EXPECT_EQ(vot->Lfim->text(), TFormVotacao::TextoAguardando(0));
  EXPECT_TRUE(dialogos.d.linhas.empty());
}

// F5 suspends from the voter window; the suspended voter still gets "FIM".
TEST_F(JanelasComControlador, SuspensaoMostraFim) {
  QTest::keyClicks(op->Edoc, QStringLiteral("123"));
  QTest::keyClick(op->Edoc, Qt::Key_Return);
  Tecla(principal.get(), Qt::Key_F1);
  ASSERT_TRUE(vot->EmSessao());
  Tecla(vot.get(), Qt::Key_1, Qt::KeypadModifier);
  Tecla(vot.get(), Qt::Key_F5);
  EXPECT_FALSE(vot->EmSessao());
  EXPECT_TRUE(vot->TelaFim());
  EXPECT_TRUE(vot->TimerFim()->isActive());
  // The voter's keys after the suspension reach nothing.
  const QString antes = vot->GetNumeroDigitado();
  const qint64 votos = Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v"));
  Tecla(vot.get(), Qt::Key_2, Qt::KeypadModifier);
  Tecla(vot.get(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(vot->GetNumeroDigitado(), antes);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v")), votos);
  EXPECT_EQ(op->Lvotacao->text(), QStringLiteral("AGUARDANDO DOCUMENTO"));
  EXPECT_EQ(op->window()->focusWidget(), op->Edoc);
}

}  // namespace
