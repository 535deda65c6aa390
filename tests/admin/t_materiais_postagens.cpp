// The materials screen's picture buttons with the real builders: the folder or file dialog answered,
// the expected pictures written and the folder or the picture handed to the (faked) opener.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QUrl>
#include <QtTest/QTest>

#include "admin/tela_materiais.h"
#include "admin/tela_votacoes.h"
#include "admin/umain.h"
#include "booth/uvoz.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "support/apoio.h"

namespace {

// Both start-up checks answer yes, so FormCreate builds the screens without asking.
class FmainPostagens : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

// Folder choices answer the folder; saves go into it under the proposed name.
class RespostasDePasta : public IDialogosDocumentos {
 public:
  QString pasta;
  // Saves skip the dialog: the file goes into pasta under the name MontarNomeDocumento builds from
  // the same arguments.
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    arquivo = pasta + QLatin1Char('/') + MontarNomeDocumento(tipo, titulo, detalhe, formato);
    return true;
  }
  bool EscolherPastaSaida(const QString&, QString& p) override {
    p = pasta;
    return true;
  }
};

class MateriaisPostagens : public ::testing::Test {
 public:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    DefinirDialogosDocumentos(&respostas);
    // The opener records each local path it is given and reports success, so the tests compare
    // what would have been opened.
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toLocalFile();
      return true;
    });
  }
  void TearDown() override {
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    // The window goes before the audio is cleared and the data module is freed.
    delete w;
    LimparAudioAtual();
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }

  apoio::DialogosNoTeste dlg;
  RespostasDePasta respostas;
  QStringList abertos;
  TDtm* d = nullptr;
  FmainPostagens* w = nullptr;
};

}  // namespace

TEST_F(MateriaisPostagens, BotoesDasImagensGravamEAbrem) {
  d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor, usarlink, link, tlink) "
                      "VALUES ('u1', 'Grêmio', 0, 1234, 1, 'https://exemplo.org/v', 'Acesse')"));
  const qint64 v = d->Query.UltimoIdInserido();
  qint64 cargos[2];
  // Two positions are created: Presidente shown first and Vice second, each with two digits and
  // one winner.
  for (int c = 0; c < 2; ++c) {
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                        "ordem_exibicao, repetir) VALUES (:v, :n, 2, 1, 1, :o, 0)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), c == 0 ? QStringLiteral("Presidente") : QStringLiteral("Vice")},
          {QStringLiteral("o"), c + 1}});
    cargos[c] = d->Query.UltimoIdInserido();
  }
  // Numbers 10 and 11 go to Vice (k < 2) and 12 to 16 go to Presidente, so the Vice case expects
  // exactly two pictures.
  for (int k = 0; k < 7; ++k)
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome) VALUES (:c, :n, 'Pessoa')"),
         {{QStringLiteral("c"), cargos[k < 2 ? 1 : 0]}, {QStringLiteral("n"), QString::number(10 + k)}});
  w = new FmainPostagens;
  w->FormCreate();
  TTelaMateriais* m = w->TelaMateriais;
  ASSERT_TRUE(m && w->TelaVotacoes);
  // Opening the election from the votes screen loads it into Atual before the switch to materials.
  QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
  ASSERT_TRUE(Atual.TelaCarregada);
  w->BCButtonClick(w->Bmat);
  // Dialog lines from loading are dropped, so only the buttons' own dialogs are counted.
  dlg.d.linhas.clear();

  struct Caso {
    const char* nome;
    QPushButton* botao;
    int cargo;  // index in CcarM (0: every position)
    QStringList arquivos;
    QSize tamanho;
    bool abrePasta;
  };
  // Bconcorrente for one position writes one 1080x1600 picture per candidate and opens the folder;
  // Bicon over every position writes one picture per position, c1 and c2; the two social-media
  // buttons write one picture each and open that picture.
  const Caso casos[] = {
      {"Bconcorrente, Vice", m->Bconcorrente, 2,
       {QStringLiteral("CRV_Grêmio_Concorrente_Vice_10.png"), QStringLiteral("CRV_Grêmio_Concorrente_Vice_11.png")},
       {1080, 1600}, true},
      {"Bicon, every position", m->Bicon, 0,
       {QStringLiteral("CRV_Grêmio_Participantes_c1_p1.png"), QStringLiteral("CRV_Grêmio_Participantes_c2_p1.png")},
       {1080, 1350}, true},
      {"Bpostagem", m->Bpostagem, 0, {QStringLiteral("CRV_Redes_Story_Grêmio.png")}, {1080, 1920}, false},
      {"Bpost", m->Bpost, 0, {QStringLiteral("CRV_Redes_Postagem_Grêmio.png")}, {1080, 1350}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new folder for each case keeps earlier pictures out of the listing.
    respostas.pasta = apoio::NovaPasta(QStringLiteral("imagens"));
    abertos.clear();
    // The combo box must have an entry at the case's index; index 2 needs at least three entries.
    ASSERT_GT(m->CcarM->count(), c.cargo);
    m->CcarM->setCurrentIndex(c.cargo);
    ASSERT_TRUE(c.botao->isEnabled());
    QTest::mouseClick(c.botao, Qt::LeftButton);
    // The listing is sorted by name, so the comparison with the expected order is exact.
    const QStringList escritos = QDir(respostas.pasta).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(escritos.join(QLatin1Char(',')).toStdString(), c.arquivos.join(QLatin1Char(',')).toStdString());
    for (const QString& a : escritos) EXPECT_EQ(QImage(respostas.pasta + QLatin1Char('/') + a).size(), c.tamanho);
    // Folder cases expect the folder with a trailing slash, such as <pasta>/; picture cases expect
    // a file path, such as <pasta>/CRV_Redes_Story_Grêmio.png.
    const QString alvo = c.abrePasta ? respostas.pasta + QLatin1Char('/')
                                     : respostas.pasta + QLatin1Char('/') + c.arquivos.value(0);
    EXPECT_EQ(abertos, QStringList{alvo});
    // No error or message dialog may appear for any button.
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 0);
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);
  }
}
