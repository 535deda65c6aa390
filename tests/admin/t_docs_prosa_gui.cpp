// The prose documents, poster, booth sign and voter cards from their buttons in the real window:
// the real save dialog answered, the PDF written and handed to the (faked) opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <functional>

#include "admin/tela_materiais.h"
#include "admin/tela_resultados.h"
#include "admin/tela_votacoes.h"
#include "admin/udialogosdocumentos.h"
#include "admin/umain.h"
#include "booth/uvoz.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

namespace {

class FmainProsa : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

// Answers the next save dialog with a file in the folder (the dialog's proposed name kept).
void ResponderSalvar(const QString& pasta, QString* proposto) {
  QTimer::singleShot(0, [pasta, proposto] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) {
      ResponderSalvar(pasta, proposto);
      return;
    }
    const QString nome = d->selectedFiles().value(0).section(QLatin1Char('/'), -1);
    *proposto = nome;
    d->selectFile(pasta + QLatin1Char('/') + nome);
    static_cast<QDialog*>(d)->accept();
  });
}

class DocumentosProsaJanela : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    DefinirDialogosDocumentos(&janela);
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toLocalFile();
      return true;
    });
    destino = apoio::NovaPasta(QStringLiteral("docs"));
  }
  void TearDown() override {
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    delete w;
    LimparAudioAtual();
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  apoio::DialogosNoTeste dlg;
  TDialogosDocumentosJanela janela;
  QStringList abertos;
  QString destino;
  TDtm* d = nullptr;
  FmainProsa* w = nullptr;
};

}  // namespace

TEST_F(DocumentosProsaJanela, CadaBotaoGravaEAbreSeuPdf) {
  d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor, identifica_eleitor) "
                      "VALUES ('u1', 'Grêmio', 2, 1234, 1)"));
  d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (1, 'Turma', 1)"));
  d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (1, 'Bia', '1', 1, 1)"));
  d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                      "repetir) VALUES (1, 'Presidente', 2, 1, 1, 1, 0)"));
  d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome) VALUES (1, '10', 'Ana')"));
  d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                      "VALUES (1, 1, 1, 1, 1, 'valido')"));
  w = new FmainProsa;
  w->FormCreate();
  ASSERT_TRUE(w->TelaMateriais && w->TelaVotacoes);
  QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
  ASSERT_TRUE(Atual.TelaCarregada);
  w->BCButtonClick(w->Bmat);
  TTelaMateriais* m = w->TelaMateriais;
  dlg.d.linhas.clear();
  struct Botao {
    TDocumentoMaterial doc;
    const char* nome;  // the proposed file name's start
  };
  for (const Botao& b : std::vector<Botao>{{TDocumentoMaterial::EditalConvocacao, "CRV_EditalConvocacao_"},
                                           {TDocumentoMaterial::Checklist, "CRV_CheckList_"},
                                           {TDocumentoMaterial::Cartaz, "CRV_Cartaz_"},
                                           {TDocumentoMaterial::Cabine, "CRV_Cabine_"},
                                           {TDocumentoMaterial::TitulosEleitor, "CRV_Titulos_"},
                                           {TDocumentoMaterial::AtaFinalizacao, "CRV_AtaFinalização_"}}) {
    SCOPED_TRACE(b.nome);
    QString proposto;
    abertos.clear();
    ResponderSalvar(destino, &proposto);
    if (b.doc == TDocumentoMaterial::AtaFinalizacao) {
      // Its button lives on the results screen.
      w->BCButtonClick(w->Bres);
      ASSERT_TRUE(w->TelaResultados && w->TelaResultados->Bata->isEnabled());
      QTest::mouseClick(w->TelaResultados->Bata, Qt::LeftButton);
    } else {
      QPushButton* botao = m->BotaoDoDocumento(b.doc);
      ASSERT_TRUE(botao && botao->isEnabled());
      QTest::mouseClick(botao, Qt::LeftButton);
    }
    EXPECT_TRUE(proposto.startsWith(QString::fromUtf8(b.nome))) << proposto.toStdString();
    ASSERT_EQ(abertos.size(), 1);
    QFile f(abertos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << abertos[0].toStdString();
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    EXPECT_EQ(abertos[0], destino + QLatin1Char('/') + proposto);
    // Only the cards show "Gerando" while they render.
    EXPECT_EQ(dlg.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Gerando")),
              b.doc == TDocumentoMaterial::TitulosEleitor);
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")) + dlg.d.Contar(QStringLiteral("erro")), 0);
    dlg.d.linhas.clear();
  }
}
