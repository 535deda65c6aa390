/*
 * Tests the save-as and folder-picking helpers by catching each QFileDialog they open. Each catch
 * reads the dialog's start folder, filters, proposed name and mode, then types a name, accepts or
 * rejects. Each handler is set with apoio::QuandoDialogoDeArquivoAbrir before the call that opens
 * the dialog. Most tests write IMPRESSAO/PASTA_SAIDA first, so the dialog starts in a known
 * folder. The checks cover the proposed file name, how the extension is added, the remembered
 * output folder and the question asked before replacing a file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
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
  // The tests never use this member by name, so it acts only through being built before each test
  // body and destroyed after it.
  apoio::PastaDadosNoTeste pasta_;
};

}  // namespace

// The first dialog is expected to open on the desktop. Accepting it must store the chosen folder,
// not the file, as PASTA_SAIDA.
TEST_F(SalvarComo, PropoeNomeNaPastaDeSaidaELembraAPastaEscolhida) {
  QString pastaInicial, filtro, proposto;
  const QString destino = apoio::NovaPasta(QStringLiteral("docs"));
  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    pastaInicial = d->directory().absolutePath();
    filtro = d->nameFilters().join(QLatin1Char(';'));
    proposto = d->selectedFiles().value(0);
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
    d->selectFile(destino + QStringLiteral("/ata"));  // typed without extension
    // QFileDialog::accept is protected. Calling it through QDialog still dispatches virtually, so
    // the file dialog's own acceptance runs.
    static_cast<QDialog*>(d)->accept();
  });
  QString arquivo;
  // Format 0 is expected to offer *.pdf. The name proposed is CRV_<second>_<first>_<third>, with
  // ':' and '/' dropped and runs of spaces joined into one underscore: "Eleição: 9º ano / turma B"
  // becomes "Eleição_9º_ano_turma_B".
  ASSERT_TRUE(SalvarDocumentoComo(QStringLiteral("Eleição: 9º ano / turma B"), QStringLiteral("Resultado"),
                                  QStringLiteral("Presidente"), 0, arquivo));
  EXPECT_EQ(QDir(pastaInicial), QDir(PastaDesktop()));
  EXPECT_TRUE(filtro.contains(QStringLiteral("*.pdf")));
  EXPECT_TRUE(proposto.endsWith(QStringLiteral("/CRV_Resultado_Eleição_9º_ano_turma_B_Presidente.pdf"))) << qPrintable(proposto);
  // The name was typed without an extension, so ".pdf" is appended: destino/ata becomes
  // destino/ata.pdf.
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
  // Format 1 offers *.png, and the empty third argument adds no trailing part, giving
  // CRV_Post_Grêmio.png. Rejecting returns false and leaves arquivo empty.
  EXPECT_FALSE(SalvarDocumentoComo(QStringLiteral("Grêmio"), QStringLiteral("Post"), QString(), 1, arquivo));
  EXPECT_TRUE(arquivo.isEmpty());
  EXPECT_EQ(QDir(pastaInicial), QDir(destino));
  EXPECT_TRUE(filtro.contains(QStringLiteral("*.png")));
  EXPECT_TRUE(proposto.endsWith(QStringLiteral("/CRV_Post_Grêmio.png"))) << qPrintable(proposto);
  // A cancelled dialog must leave the remembered folder as it was.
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
  // A title of only spaces counts as none, so the default title is shown.
  ASSERT_TRUE(EscolherPastaSaida(QStringLiteral("  "), pasta));
  EXPECT_EQ(titulo, QStringLiteral("Selecione a pasta de saída"));
  EXPECT_EQ(pasta, destino);
  // PastaSaida reads back the folder just chosen.
  EXPECT_EQ(PastaSaida(), destino);

  apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
    titulo = d->windowTitle();
    d->reject();
  });
  // A title with text is shown unchanged.
  EXPECT_FALSE(EscolherPastaSaida(QStringLiteral("Escolha a pasta para salvar as divulgações"), pasta));
  EXPECT_EQ(titulo, QStringLiteral("Escolha a pasta para salvar as divulgações"));
}

// A name typed with a dot (a date, a version) is a name, not a format: the file gets the format's own
// extension unless the name already ends with it, in any case.
TEST_F(SalvarComo, NomeComPontoGanhaAExtensaoDoFormato) {
  const QString destino = apoio::NovaPasta(QStringLiteral("nomes"));
  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), destino);
  const struct {
    const char* digitado;
    int formato;  // -1: the results CSV
    const char* gravado;
  } casos[] = {
      {"Ata 05.03.2026", kFormatoPdf, "Ata 05.03.2026.pdf"},
      {"Cartaz v1.2", kFormatoPdf + 1, "Cartaz v1.2.png"},
      {"Resultados 05.03.2026", -1, "Resultados 05.03.2026.csv"},
      {"Convocacao v2", kFormatoPdf, "Convocacao v2.pdf"},
      {"Ata.PDF", kFormatoPdf, "Ata.PDF"},
      {"Post 1.Png", kFormatoPdf + 1, "Post 1.Png"},
      {"Resultados.CSV", -1, "Resultados.CSV"},
      {"foto.png", kFormatoPdf, "foto.png.pdf"},
      {"ata.", kFormatoPdf, "ata.pdf"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    apoio::TNomeDigitado digitado;
    apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
      digitado = apoio::DigitarNomeEResponder(d, QString::fromUtf8(c.digitado), QMessageBox::No);
    });
    QString arquivo;
    // Formato -1 calls EscolherArquivoParaSalvar directly, with "csv" as the extension to add.
    if (c.formato < 0)
      arquivo = EscolherArquivoParaSalvar(nullptr, destino + QStringLiteral("/Resultado.csv"), QStringLiteral("CSV (*.csv)"),
                                          QStringLiteral("csv"), QStringLiteral("SaveDlg"));
    else
      EXPECT_TRUE(SalvarDocumentoComo(QStringLiteral("Grêmio"), QStringLiteral("Ata"), QString(), c.formato, arquivo));
    EXPECT_TRUE(digitado.aceito);
    EXPECT_EQ(digitado.pergunta, QString());
    // The extension matches without regard to case, so "Ata.PDF" stays as typed. "foto.png" in PDF
    // gets ".pdf" added, and "ata." becomes "ata.pdf" with no doubled dot.
    EXPECT_EQ(arquivo, destino + QLatin1Char('/') + QString::fromUtf8(c.gravado));
  }
}

// The question before replacing a file is asked of the file that will be written: "Ata 05.03.2026"
// replaces "Ata 05.03.2026.pdf" only when the user says so, and a file named as typed but without the
// extension is no reason to ask (it is not touched).
TEST_F(SalvarComo, PerguntaAntesDeSubstituirOArquivoQueSeraGravado) {
  const QString destino = apoio::NovaPasta(QStringLiteral("substituir"));
  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), destino);
  // An ASSERT inside this void lambda returns only from the lambda, so the test goes on if a file
  // cannot be created.
  const auto criar = [&](const QString& nome) {
    QFile f(destino + QLatin1Char('/') + nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  };
  criar(QStringLiteral("Ata 05.03.2026.pdf"));
  // This file has no extension. Saving "Cartaz v1.2" as PNG writes "Cartaz v1.2.png", so no
  // question about this file is expected.
  criar(QStringLiteral("Cartaz v1.2"));
  criar(QStringLiteral("Resultados 05.03.2026.csv"));
  const struct {
    const char* digitado;
    int formato;  // -1: the results CSV
    QMessageBox::StandardButton resposta;
    const char* pergunta;  // the file the question names; empty: no question
    const char* gravado;   // empty: nothing chosen, the dialog stays open
  } casos[] = {
      {"Ata 05.03.2026", kFormatoPdf, QMessageBox::No, "Ata 05.03.2026.pdf", ""},
      {"Ata 05.03.2026", kFormatoPdf, QMessageBox::Yes, "Ata 05.03.2026.pdf", "Ata 05.03.2026.pdf"},
      {"Resultados 05.03.2026", -1, QMessageBox::No, "Resultados 05.03.2026.csv", ""},
      {"Resultados 05.03.2026", -1, QMessageBox::Yes, "Resultados 05.03.2026.csv", "Resultados 05.03.2026.csv"},
      {"Cartaz v1.2", kFormatoPdf + 1, QMessageBox::No, "", "Cartaz v1.2.png"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.digitado) + (c.resposta == QMessageBox::Yes ? " sim" : " não"));
    apoio::TNomeDigitado digitado;
    apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* d) {
      digitado = apoio::DigitarNomeEResponder(d, QString::fromUtf8(c.digitado), c.resposta);
    });
    QString arquivo;
    if (c.formato < 0)
      arquivo = EscolherArquivoParaSalvar(nullptr, destino + QStringLiteral("/Resultado.csv"), QStringLiteral("CSV (*.csv)"),
                                          QStringLiteral("csv"), QStringLiteral("SaveDlg"));
    else
      SalvarDocumentoComo(QStringLiteral("Grêmio"), QStringLiteral("Ata"), QString(), c.formato, arquivo);
    const QString pergunta = QString::fromUtf8(c.pergunta);
    if (pergunta.isEmpty())
      EXPECT_EQ(digitado.pergunta, QString());
    else
      EXPECT_TRUE(digitado.pergunta.startsWith(pergunta + QLatin1Char(' '))) << qPrintable(digitado.pergunta);
    const QString gravado = QString::fromUtf8(c.gravado);
    // Answering No keeps the dialog open, so nothing is accepted and arquivo stays empty. Yes
    // accepts the file being replaced.
    EXPECT_EQ(digitado.aceito, !gravado.isEmpty());
    EXPECT_EQ(arquivo, gravado.isEmpty() ? QString() : destino + QLatin1Char('/') + gravado);
  }
}
