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
#include <functional>
#include <memory>

#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_cartaz.h"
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
                       "dispositivo_votacao, dispositivo_controle) VALUES ('u-1', 'Grêmio', 1, 1, :dv, 0)"),
        {{QStringLiteral("dv"), ModoTela() == 1 ? 0 : 2}});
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

    // Two monitors: the poll-worker window docked in the main window; one: the strip on its own.
    vot = std::make_unique<TFormVotacao>();
    principal = std::make_unique<QWidget>();
    if (Faixa()) {
      faixa = std::make_unique<TFormOperador>();
      op = faixa.get();
    } else {
      auto* lay = new QVBoxLayout(principal.get());
      op = new TFormOperador(principal.get());
      lay->addWidget(op);
    }
    op->SetIdVotacao(idv);
    op->SetJanelaVotacao(vot.get());
    op->MostrarPainelDispositivo(0);
    if (Faixa()) {
      op->ArranjarFaixa();
      op->resize(1366, 100);
      op->show();
    } else {
      op->ArranjarEncaixado(CorPrimaria, QPixmap(), QStringLiteral("Escola"));
      principal->resize(1366, 700);
      principal->show();
    }
    vot->SetModoTela(ModoTela());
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
    faixa.reset();
    vot.reset();
    apoio::FecharBanco(dtm);
    DefinirDialogos(nullptr);
  }

  virtual bool Faixa() const { return false; }
  virtual int ModoTela() const { return 0; }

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
  std::unique_ptr<TFormOperador> faixa;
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
  EXPECT_EQ(op->Lvotoatual->text(), QStringLiteral("Cargo 1/2  •  Voto 1/1"));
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
  EXPECT_TRUE(op->Lvotoatual->text().isEmpty()) << op->Lvotoatual->text().toStdString();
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

// F5 suspends from the voter window; the suspended voter still gets "FIM", and the group panel counts
// every null the suspension stored.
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
  EXPECT_EQ(votos, 2);
  EXPECT_EQ(op->Lvotosg->text(), QString::number(votos));
  EXPECT_EQ(op->Lvotos->text(), QString::number(votos));
  Tecla(vot.get(), Qt::Key_2, Qt::KeypadModifier);
  Tecla(vot.get(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(vot->GetNumeroDigitado(), antes);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v")), votos);
  EXPECT_EQ(op->Lvotacao->text(), QStringLiteral("AGUARDANDO DOCUMENTO"));
  EXPECT_EQ(op->window()->focusWidget(), op->Edoc);
}

// The cards ballot with the poll-worker window docked and as the strip: while the voter chooses,
// corrects and confirms, a session of candidates, one of blanks and one of nulls show the poll worker
// the same texts and leave the same log lines.
class SigiloNasJanelas : public JanelasComControlador, public testing::WithParamInterface<bool> {
 protected:
  bool Faixa() const override { return GetParam(); }
  int ModoTela() const override { return 1; }

  struct Rastro {
    QStringList operador, log;
  };

  // The poll worker's texts but for the counts and times, which grow with every session alike.
  QString Tela() const {
    static const QStringList fora = {QStringLiteral("Linicio"), QStringLiteral("Lduracao"), QStringLiteral("Lvotos"),
                                     QStringLiteral("Lvotosg"), QStringLiteral("Lprimeirog"),
                                     QStringLiteral("Lultimog")};
    QStringList r;
    for (const QLabel* l : op->findChildren<QLabel*>())
      if (!l->objectName().isEmpty() && !fora.contains(l->objectName()) && l->isVisibleTo(op))
        r << l->objectName() + QLatin1Char('=') + l->text();
    return r.join(QLatin1Char('|'));
  }
  TFrameVotoCartaz* Cartaz() const { return qobject_cast<TFrameVotoCartaz*>(vot->Frame()); }

  // One session of the voter of document doc; escolher(position) chooses on the cards ballot, and
  // antes(position) runs just before the confirmation.
  Rastro Sessao(const QString& doc, const std::function<void(int)>& escolher,
                const std::function<void(int)>& antes = nullptr) {
    dtm->E(QStringLiteral("DELETE FROM log_local"));
    Rastro r;
    auto passo = [&] {
      QApplication::processEvents();
      QApplication::processEvents();
      r.operador << Tela();
    };
    QTest::keyClicks(op->Edoc, doc);
    QTest::keyClick(op->Edoc, Qt::Key_Return);
    passo();
    Tecla(op->Edoc, Qt::Key_F1);
    const QString sessao = ctrl->SessaoId();
    EXPECT_TRUE(vot->EmSessao());
    passo();
    for (int cargo = 0; cargo < 2; ++cargo) {
      if (!Cartaz()) {
        ADD_FAILURE() << "sem cédula de cartões";
        return r;
      }
      escolher(cargo);
      passo();
      if (cargo == 0) {  // a change of mind first
        Cartaz()->Corrigir();
        passo();
        escolher(cargo);
        passo();
      }
      if (antes) antes(cargo);
      Cartaz()->ConfirmarVoto();
      passo();
    }
    EXPECT_FALSE(vot->EmSessao());
    dtm->P(QStringLiteral("SELECT evento_tecnico FROM log_local ORDER BY id_log"));
    while (!dtm->Query.Eof()) {
      r.log << dtm->Query.Field(0).AsString().replace(sessao, QStringLiteral("<sessao>"));
      dtm->Query.Next();
    }
    dtm->Query.Close();
    return r;
  }
  // The card of numero on the current ballot.
  void Cartao(const QString& numero) {
    const TConcArray& cs = Cartaz()->Concorrentes();
    for (size_t i = 0; i < cs.size(); ++i)
      if (cs[i].numero == numero) {
        Cartaz()->CartaoClick(static_cast<int>(i));
        return;
      }
    ADD_FAILURE() << "sem cartão " << numero.toStdString();
  }
};

TEST_P(SigiloNasJanelas, CandidatoBrancoENuloMostramOMesmo) {
  // Two more candidates, and two more voters of the same name (the name is shown while one votes).
  for (const auto& [cargo, numero] : {std::pair{QStringLiteral("Presidência"), QStringLiteral("56")},
                                      std::pair{QStringLiteral("Conselho"), QStringLiteral("78")}})
    dtm->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) "
                          "SELECT id_cargo, :n, 'Outra', '' FROM cargo WHERE nome = :c"),
           {{QStringLiteral("n"), numero}, {QStringLiteral("c"), cargo}});
  for (const char* d : {"456", "789"})
    dtm->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, ' Ana ', :d, 0, :g)"),
           {{QStringLiteral("v"), idv}, {QStringLiteral("d"), QString::fromLatin1(d)}, {QStringLiteral("g"), grupo}});
  const QString candidatos[] = {QStringLiteral("12"), QStringLiteral("34")};
  const QString sumidos[] = {QStringLiteral("56"), QStringLiteral("78")};
  const Rastro candidato = Sessao(QStringLiteral("123"), [&](int c) { Cartao(candidatos[c]); });
  const Rastro branco = Sessao(QStringLiteral("456"), [&](int) { Cartaz()->EscolherBranco(); });
  // A null on the cards: the chosen candidate is gone by the time the vote is confirmed.
  const Rastro nulo = Sessao(
      QStringLiteral("789"), [&](int c) { Cartao(sumidos[c]); },
      [&](int c) {
        dtm->E(QStringLiteral("DELETE FROM concorrente WHERE numero = :n"), {{QStringLiteral("n"), sumidos[c]}});
      });
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v AND tipo_voto = 'valido'")), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v AND tipo_voto = 'branco'")), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v AND tipo_voto = 'nulo'")), 2);
  auto texto = [](const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); };
  ASSERT_EQ(candidato.operador.size(), 8);
  EXPECT_TRUE(candidato.operador[2].contains(QStringLiteral("=CONFIRMAÇÃO"))) << candidato.operador[2].toStdString();
  EXPECT_EQ(texto(candidato.operador), texto(branco.operador));
  EXPECT_EQ(texto(candidato.operador), texto(nulo.operador));
  EXPECT_EQ(texto(candidato.log), texto(branco.log));
  EXPECT_EQ(texto(candidato.log), texto(nulo.log));
  EXPECT_EQ(candidato.log.filter(QStringLiteral("urna.estado | confirmacao")).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Operador, SigiloNasJanelas, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Faixa" : "Encaixado"; });

}  // namespace
