#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <functional>

#include "admin/usalvar.h"
#include "core/uini.h"
#include "core/upastas.h"
#include "core/usaida.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "dialogo_arquivo_apoio.h"

namespace {

class SalvarComo : public ::testing::Test {
 protected:
  apoio::PastaDadosNoTeste pasta_;
};

}  // namespace

TEST_F(SalvarComo, PropoeNomeNaPastaDeSaidaELembraAPastaEscolhida) {
  QString pastaInicial, filtro, proposto;
  const QString destino = apoio::NovaPasta(QStringLiteral("docs"));
  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    pastaInicial = d->directory().absolutePath();
    filtro = d->nameFilters().join(QLatin1Char(';'));
    proposto = d->selectedFiles().value(0);
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
    d->selectFile(destino + QStringLiteral("/ata"));  // typed without extension
    static_cast<QDialog*>(d)->accept();
  });
  QString arquivo;
  ASSERT_TRUE(SalvarDocumentoComo(QStringLiteral("Eleição: 9º ano / turma B"), QStringLiteral("Resultado"),
                                  QStringLiteral("Presidente"), 0, arquivo));
  EXPECT_EQ(QDir(pastaInicial), QDir(PastaDesktop()));
  EXPECT_TRUE(filtro.contains(QStringLiteral("*.pdf")));
  EXPECT_TRUE(proposto.endsWith(QStringLiteral("/CRV_Resultado_Eleição_9º_ano_turma_B_Presidente.pdf"))) << qPrintable(proposto);
  EXPECT_EQ(arquivo, destino + QStringLiteral("/ata.pdf"));
  EXPECT_EQ(LerIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), QString()), destino);

  // The next dialog opens where the last document went; a PNG proposes .png; cancelling writes nothing.
  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), destino);
  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    pastaInicial = d->directory().absolutePath();
    filtro = d->nameFilters().join(QLatin1Char(';'));
    proposto = d->selectedFiles().value(0);
    d->reject();
  });
  EXPECT_FALSE(SalvarDocumentoComo(QStringLiteral("Grêmio"), QStringLiteral("Post"), QString(), 1, arquivo));
  EXPECT_TRUE(arquivo.isEmpty());
  EXPECT_EQ(QDir(pastaInicial), QDir(destino));
  EXPECT_TRUE(filtro.contains(QStringLiteral("*.png")));
  EXPECT_TRUE(proposto.endsWith(QStringLiteral("/CRV_Post_Grêmio.png"))) << qPrintable(proposto);
  EXPECT_EQ(LerIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), QString()), destino);
}

TEST_F(SalvarComo, EscolherPastaComTituloPadrao) {
  const QString destino = apoio::NovaPasta(QStringLiteral("posts"));
  QString titulo;
  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    titulo = d->windowTitle();
    EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
    d->selectFile(destino);
    static_cast<QDialog*>(d)->accept();
  });
  QString pasta;
  ASSERT_TRUE(EscolherPastaSaida(QStringLiteral("  "), pasta));
  EXPECT_EQ(titulo, QStringLiteral("Selecione a pasta de saída"));
  EXPECT_EQ(pasta, destino);
  EXPECT_EQ(PastaSaida(), destino);

  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    titulo = d->windowTitle();
    d->reject();
  });
  EXPECT_FALSE(EscolherPastaSaida(QStringLiteral("Escolha a pasta para salvar as divulgações"), pasta));
  EXPECT_EQ(titulo, QStringLiteral("Escolha a pasta para salvar as divulgações"));
}
