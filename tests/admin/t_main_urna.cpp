// The main window's booth side: ENCERRAR and the typed booth controller.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStackedWidget>

#include "admin/umain.h"
#include "booth/ucontroladoreleicao.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "support/apoio.h"

namespace {

class JanelaUrna : public testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::ConsumirTerminoPedido();
    apoio::NovoXdgData();
    // Each test gets a fresh data folder and one election with status 1, marked as in voting in
    // Atual, so ENCERRAR has something to close.
    dtm_ = new TDtm;
    Dtm = dtm_;
    dtm_->DataModuleCreate();
    dtm_->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status) VALUES ('u', 'Eleição', 1)"));
    idv_ = dtm_->Query.UltimoIdInserido();
    Atual.VotacaoAtualId = idv_;
    Atual.VotacaoAtualStatus = TStatusVotacao::EmVotacao;
    // The window is built without FormCreate; these tests use only its booth and closing handlers.
    w_ = new TFmain;
  }
  void TearDown() override {
    // The window is deleted before the data module it reaches through Dtm.
    delete w_;
    // A termination asked for by a test ends a loop of its own, which leaves Qt as the test found it.
    apoio::ConsumirTerminoPedido();
    delete dtm_;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  qint64 Status() {
    dtm_->P(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :v"), {{QStringLiteral("v"), idv_}});
    const qint64 s = dtm_->Query.Field(0).AsInteger();
    dtm_->Query.Close();
    return s;
  }
  apoio::DialogosNoTeste dlg_;
  TDtm* dtm_ = nullptr;
  TFmain* w_ = nullptr;
  qint64 idv_ = 0;
};

}  // namespace

TEST_F(JanelaUrna, EncerrarComAUrnaAbertaERecusado) {
  w_->ControladorAtual = new TControladorEleicao;
  // With a controller linked the booth counts as open, and ENCERRAR must refuse before asking to
  // confirm; the prepared answer 1 is never consumed.
  w_->LigarUrna(w_->ControladorAtual, idv_, nullptr, nullptr, nullptr);
  dlg_.d.respostas = {1};
  w_->BencerrarClick();
  EXPECT_TRUE(dlg_.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Feche a urna antes de encerrar a votação")));
  EXPECT_EQ(dlg_.d.Contar(QStringLiteral("confirmar")), 0);
  EXPECT_EQ(Status(), 1);
  EXPECT_TRUE(Atual.EmVotacao());
}

TEST_F(JanelaUrna, EncerrarConfirmadoFechaAEleicaoEMostraResultados) {
  // Answer 2 declines the confirmation and leaves status 1; answer 1 then confirms, sets status 2
  // and switches the panel to the results.
  dlg_.d.respostas = {2};
  w_->BencerrarClick();
  EXPECT_EQ(Status(), 1);
  dlg_.d.respostas = {1};
  w_->BencerrarClick();
  EXPECT_EQ(Status(), 2);
  EXPECT_TRUE(Atual.Encerrada());
  EXPECT_EQ(w_->Paineis->currentWidget(), w_->Pres);
}
