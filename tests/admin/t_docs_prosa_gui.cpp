// The prose documents, poster, booth sign and voter cards from their buttons in the real window:
// the real save dialog answered, the PDF written and handed to the (faked) opener.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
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
#include "core/uini.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "dialogo_arquivo_apoio.h"

namespace {

// Both checks always succeed, so FormCreate and the screen switches below run without waiting on
// the start screen or a password.
class FmainProsa : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

// Answers the next save dialog with a file in the folder (the dialog's proposed name kept).
void ResponderSalvar(const QString& pasta, QString* proposto) {
  // A zero-delay timer runs once the click's handler has opened the modal dialog; if no
  // QFileDialog is active yet, the function re-arms itself, polling on each event-loop turn until
  // one appears.
  QTimer::singleShot(0, [pasta, proposto] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) {
      ResponderSalvar(pasta, proposto);
      return;
    }
    // Keeps only the last path segment of the dialog's preselected file, so a proposal ending in
    // "/CRV_Cartaz_x.pdf" gives "CRV_Cartaz_x.pdf".
    const QString nome = d->selectedFiles().value(0).section(QLatin1Char('/'), -1);
    *proposto = nome;
    // The same name inside the test folder is selected before accepting, so the document is
    // written to destino under exactly the proposed name.
    d->selectFile(pasta + QLatin1Char('/') + nome);
    static_cast<QDialog*>(d)->accept();
  });
}

class DocumentosProsaJanela : public ::testing::Test {
 protected:
  // Order matters: the global context is reset and a fresh data folder made before the data module
  // is created and published as Dtm.
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    DefinirDialogosDocumentos(&janela);
    // The opener records each local path and reports success, so no outside viewer starts and each
    // test can check what was opened.
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toLocalFile();
      return true;
    });
    destino = apoio::NovaPasta(QStringLiteral("docs"));
  }
  // Hooks are cleared before the window is deleted, and Dtm and Atual are reset after it, so the
  // next test starts with no leftover globals.
  void TearDown() override {
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    delete w;
    LimparAudioAtual();
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  // A closed election with one vote, its window open on the materials screen.
  void AbrirEleicaoEncerrada() {
    // Every id is 1 because SetUp gives each test a fresh database, so the rows link to each other
    // by those ids.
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
    // A failed ASSERT here only leaves this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(w->TelaMateriais && w->TelaVotacoes && w->TelaResultados);
    // Opening the election must mark the context as loaded before the materials screen can be
    // used.
    QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
    ASSERT_TRUE(Atual.TelaCarregada);
    w->BCButtonClick(w->Bmat);
  }

  // Records the program's messages, progress boxes and errors, which Mostrou and Contar query per
  // button.
  apoio::DialogosNoTeste dlg;
  TDialogosDocumentosJanela janela;
  QStringList abertos;
  QString destino;
  TDtm* d = nullptr;
  FmainProsa* w = nullptr;
};

}  // namespace

TEST_F(DocumentosProsaJanela, CadaBotaoGravaEAbreSeuPdf) {
  ASSERT_NO_FATAL_FAILURE(AbrirEleicaoEncerrada());
  TTelaMateriais* m = w->TelaMateriais;
  // Drops whatever was recorded while the election opened, so each iteration counts only its own
  // button's dialogs.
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
    // Armed before the click, because mouseClick does not return until the modal save dialog it
    // opens has been answered.
    ResponderSalvar(destino, &proposto);
    // This document's button lives on the results screen, so that screen is shown first and its
    // button clicked there.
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
    // Only the start is fixed; the rest of the proposed name may vary.
    EXPECT_TRUE(proposto.startsWith(QString::fromUtf8(b.nome))) << proposto.toStdString();
    ASSERT_EQ(abertos.size(), 1);
    QFile f(abertos[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << abertos[0].toStdString();
    // Reads five bytes and checks for the PDF header, so a non-PDF or empty file fails even when
    // it was opened.
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    // The opened path must be exactly destino plus the proposed name, tying the dialog's answer to
    // the file that was written and opened.
    EXPECT_EQ(abertos[0], destino + QLatin1Char('/') + proposto);
    // Only the cards show "Gerando" while they render.
    EXPECT_EQ(dlg.d.Mostrou(QStringLiteral("progresso"), QStringLiteral("Gerando")),
              b.doc == TDocumentoMaterial::TitulosEleitor);
    // Any message or error box during generation fails the case.
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")) + dlg.d.Contar(QStringLiteral("erro")), 0);
    dlg.d.linhas.clear();
  }
}

// Names typed in the real save dialog, through the real buttons: a name with a dot (a date, a version)
// is written in the button's format with its extension, and a file of that full name is replaced only
// when the user says so to the question that names it.
TEST_F(DocumentosProsaJanela, NomeDigitadoComPontoGravaNoSeuFormato) {
  ASSERT_NO_FATAL_FAILURE(AbrirEleicaoEncerrada());
  // Stores destino as the output-folder setting; the typed names carry no folder, and every file
  // is expected in destino.
  GravarIni(QStringLiteral("IMPRESSAO"), QStringLiteral("PASTA_SAIDA"), destino);
  TTelaResultados* r = w->TelaResultados;
  // A missing file reads as empty, and an empty prefix matches any content, so the CSV case's
  // content is checked after the loop instead.
  const auto ler = [](const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const auto ata = [&] {
    w->BCButtonClick(w->Bres);
    ASSERT_TRUE(r->Bata->isEnabled());
    QTest::mouseClick(r->Bata, Qt::LeftButton);
  };
  const auto postagem = [&] {
    w->BCButtonClick(w->Bmat);
    QPushButton* b = w->TelaMateriais->BotaoDoDocumento(TDocumentoMaterial::Postagem);
    ASSERT_TRUE(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
  };
  const auto csv = [&] {
    w->BCButtonClick(w->Bres);
    // Index 1 selects the election's single office (the results test checks that this index sets
    // the selected office) before the CSV button is expected to be enabled.
    r->CcarR->setCurrentIndex(1);
    ASSERT_TRUE(r->BcsvR->isEnabled());
    QTest::mouseClick(r->BcsvR, Qt::LeftButton);
  };
  {
    // Creates a file with the name the first two cases will type, so they meet the replace
    // question; the first keeps "antigo", the second overwrites it.
    QFile f(destino + QStringLiteral("/Ata 05.03.2026.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  // The cases run in order and share the folder: the "Yes" case relies on the file the "No" case
  // left untouched.
  const struct {
    const char* caso;
    std::function<void()> botao;
    const char* digitado;
    QMessageBox::StandardButton resposta;
    bool pergunta;           // the question names the file that would be written
    const char* gravado;     // the file written, or kept as it was
    QByteArray comeca;       // how the file begins afterwards
  } casos[] = {
      {"ata existente, não", ata, "Ata 05.03.2026", QMessageBox::No, true, "Ata 05.03.2026.pdf", "antigo"},
      {"ata existente, sim", ata, "Ata 05.03.2026", QMessageBox::Yes, true, "Ata 05.03.2026.pdf", "%PDF-"},
      {"imagem", postagem, "Cartaz v1.2", QMessageBox::No, false, "Cartaz v1.2.png", "\x89PNG"},
      {"CSV", csv, "Resultados 05.03.2026", QMessageBox::No, false, "Resultados 05.03.2026.csv", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    abertos.clear();
    dlg.d.linhas.clear();
    apoio::TNomeDigitado digitado;
    // The hook types the name, answers any replace question with the case's answer, and records
    // the question's text in digitado.
    apoio::QuandoDialogoDeArquivoAbrir([&](QFileDialog* dialogo) {
      digitado = apoio::DigitarNomeEResponder(dialogo, QString::fromUtf8(c.digitado), c.resposta);
    });
    ASSERT_NO_FATAL_FAILURE(c.botao());
    const QString arquivo = destino + QLatin1Char('/') + QString::fromUtf8(c.gravado);
    // The question must start with the full file name, extension included, followed by a space.
    if (c.pergunta)
      EXPECT_TRUE(digitado.pergunta.startsWith(QString::fromUtf8(c.gravado) + QLatin1Char(' '))) << qPrintable(digitado.pergunta);
    else
      EXPECT_EQ(digitado.pergunta, QString());
    EXPECT_TRUE(ler(arquivo).startsWith(c.comeca)) << qPrintable(arquivo);
    // Nothing may be written under the bare typed name without the format's extension.
    EXPECT_FALSE(QFileInfo::exists(destino + QLatin1Char('/') + QString::fromUtf8(c.digitado)));
    // A file is written either when no question was asked or when the answer was Yes.
    const bool escrito = c.resposta == QMessageBox::Yes || !c.pergunta;
    // The document opens itself, the CSV its folder.
    const QString aberto = QString::fromUtf8(c.gravado).endsWith(QStringLiteral(".csv")) ? destino : arquivo;
    EXPECT_EQ(abertos, escrito ? QStringList{aberto} : QStringList{});
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")) + dlg.d.Contar(QStringLiteral("erro")), 0);
  }
  // The CSV from the last case must hold the candidate's name.
  EXPECT_TRUE(ler(destino + QStringLiteral("/Resultados 05.03.2026.csv")).contains("Ana"));
}
