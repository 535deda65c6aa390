// The results screen's document buttons with the real builders: the results PDF follows the table on
// screen (weights change the winner) and the attendance list is written, both read back with poppler.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest/QTest>

#include "visual/flexiswitch.h"
#include "admin/tela_resultados.h"
#include "admin/tela_votacoes.h"
#include "admin/umain.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "support/apoio.h"
#include "support/espera_filho.h"

#include <QComboBox>
#include <QRegularExpression>

namespace {

// Both checks always succeed, so the window opens and its screens can be reached in the test.
class FmainDocs : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

// Stands in for the save dialog. Each request is answered with a file in pasta whose name is a
// counter plus the program's own document name, so the first and second saves of the same document
// become "1_..." and "2_..." and never overwrite each other. Choosing an output folder is always
// declined.
class SalvarNaPasta : public IDialogosDocumentos {
 public:
  QString pasta;
  int n = 0;
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    arquivo = pasta + QStringLiteral("/%1_").arg(++n) + MontarNomeDocumento(tipo, titulo, detalhe, formato);
    return true;
  }
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

// The text a reader sees (pdftotext -layout), runs of blanks made one; empty, with the test failed,
// when the reader does not end well.
QString TextoPdf(const QString& arq) {
  // Runs pdftotext in layout mode with UTF-8 output written to standard output ("-"), so the PDF's
  // text is captured without a temporary file.
  const apoio::TSaidaPrograma r = apoio::RodarPrograma(
      QStringLiteral("pdftotext"),
      {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), arq, QStringLiteral("-")});
  if (!r.terminou || r.codigo != 0) {
    ADD_FAILURE() << "pdftotext " << arq.toStdString() << ": " << r.falha.toStdString() << " código " << r.codigo << " "
                  << r.erros.toStdString();
    return QString();
  }
  QString t = QString::fromUtf8(r.saida);
  // Collapses runs of blanks, so "10   Ana\t★" becomes "10 Ana ★" and the expected lines do not
  // depend on column widths.
  t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
  return t;
}

class DocumentosDosResultados : public ::testing::Test {
 protected:
  void SetUp() override {
    // The PDFs can only be read back with poppler's pdftotext, so the whole suite is skipped when
    // it is not on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler is not installed";
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    salvar.pasta = apoio::NovaPasta(QStringLiteral("docs"));
    DefinirDialogosDocumentos(&salvar);
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos.push_back(u.toLocalFile());
      return true;
    });
    // Alunos weight 1, Docentes weight 3; Ana: 1 + 1 (Docentes), Beto: 2 (Alunos): a tie without
    // weights, Ana alone with them.
    v = Inserir(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, "
                               "data_inicio_real, data_fim_real, cor) VALUES ('d-1', 'Conselho 2026', 2, 1, "
                               "'2026-03-10 12:00:00', '2026-03-10 14:05:00', 1234)"),
                {});
    ga = Grupo("Alunos", 1);
    gd = Grupo("Docentes", 3);
    c = Inserir(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                               "ordem_exibicao, repetir) VALUES (:v, 'Presidente', 2, 1, 1, 1, 0)"),
                {{QStringLiteral("v"), v}});
    // Two-character numbers, matching the office's quantidade_digitos of 2.
    ana = Conc("Ana", "10");
    beto = Conc("Beto", "20");
    // With weights this gives Ana 1×1 + 1×3 = 4 and Beto 2×1 = 2; without weights both have 2.
    Voto(ga, ana);
    Voto(gd, ana);
    Voto(ga, beto);
    Voto(ga, beto);
    // One voter who voted, in Alunos, is what the attendance list shows as total 1, present 1,
    // absent 0.
    Inserir(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento, votou) VALUES (:v, :g, 'Caio', '77', 1)"),
            {{QStringLiteral("v"), v}, {QStringLiteral("g"), ga}});
    w = new FmainDocs;
    w->FormCreate();
    r = w->TelaResultados;
    ASSERT_TRUE(r);
    QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
  }
  void TearDown() override {
    delete w;
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  // Returns the new row's id, so each insert can link to the rows made before it.
  qint64 Inserir(const QString& sql, const TParametros& p) {
    d->E(sql, p);
    return d->Query.UltimoIdInserido();
  }
  qint64 Grupo(const char* nome, int peso) {
    return Inserir(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, :p)"),
                   {{QStringLiteral("v"), v}, {QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("p"), peso}});
  }
  qint64 Conc(const char* nome, const char* num) {
    return Inserir(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero) VALUES (:c, :n, :k)"),
                   {{QStringLiteral("c"), c}, {QStringLiteral("n"), QString::fromUtf8(nome)},
                    {QStringLiteral("k"), QString::fromLatin1(num)}});
  }
  void Voto(qint64 g, qint64 k) {
    Inserir(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                           "VALUES (:v, :g, :c, :k, 1, 'valido')"),
            {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c}, {QStringLiteral("k"), k}});
  }
  // Each click must open exactly one new file. The last opened path is returned, or an empty
  // string when none opened, which TextoPdf then reports as a failure.
  QString Clicar(QPushButton* b) {
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    const size_t antes = abertos.size();
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(abertos.size(), antes + 1) << b->objectName().toStdString();
    return abertos.size() > antes ? abertos.back() : QString();
  }

  apoio::DialogosNoTeste dlg;
  SalvarNaPasta salvar;
  TDtm* d = nullptr;
  FmainDocs* w = nullptr;
  TTelaResultados* r = nullptr;
  qint64 v = 0, ga = 0, gd = 0, c = 0, ana = 0, beto = 0;
  std::vector<QString> abertos;
};

}  // namespace

TEST_F(DocumentosDosResultados, PdfSegueOsPesosDaTelaEListaDePresenca) {
  // Fixes the time zone for the test: the stored end time 14:05 is expected as "11:05", and 12:00
  // to 14:05 gives the duration 02:05.
  apoio::FusoNoTeste fuso("America/Sao_Paulo");
  // Index 1 selects office c, as the next line asserts; the PDF is built for the selected office.
  r->CcarR->setCurrentIndex(1);
  ASSERT_EQ(Atual.CargoSelecionadoId, c);
  const QString semPesos = TextoPdf(Clicar(r->Bpdf));
  // With a tie of 2 to 2 and one seat (qtde_win 1), both candidates carry the winner's star.
  EXPECT_TRUE(semPesos.contains(QStringLiteral("10 Ana ★ 2"))) << semPesos.toStdString();
  EXPECT_TRUE(semPesos.contains(QStringLiteral("20 Beto ★ 2"))) << semPesos.toStdString();
  EXPECT_TRUE(semPesos.contains(QStringLiteral("Término: 11:05, 10/03/2026 | Duração: 02:05")));
  // The totals count the four vote rows: all are valid, none blank or null.
  EXPECT_TRUE(semPesos.contains(QStringLiteral("Votos Apurados: 4 | Válidos: 4 | Brancos: 0 | Nulos: 0")));
  EXPECT_TRUE(semPesos.contains(QStringLiteral("Grupos: Alunos, Docentes"))) << semPesos.toStdString();
  EXPECT_FALSE(semPesos.contains(QStringLiteral("Pesos dos Grupos Aplicados")));

  // The switch turns on weighted results in the shared context, and the next PDF must follow it.
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  ASSERT_TRUE(Atual.ResultadoPonderado);
  const QString comPesos = TextoPdf(Clicar(r->Bpdf));
  // Weighted, Ana has 4 and alone carries the star, while Beto has 2 and no star.
  EXPECT_TRUE(comPesos.contains(QStringLiteral("10 Ana ★ 4"))) << comPesos.toStdString();
  EXPECT_TRUE(comPesos.contains(QStringLiteral("20 Beto 2"))) << comPesos.toStdString();
  EXPECT_FALSE(comPesos.contains(QStringLiteral("Beto ★")));
  EXPECT_TRUE(comPesos.contains(QStringLiteral("Pesos dos Grupos Aplicados")));
  // The totals are never weighted, and beside the weighted table they say so.
  EXPECT_TRUE(comPesos.contains(QStringLiteral("Votos registrados (sem pesos): 4 | Válidos: 4"))) << comPesos.toStdString();

  // The attendance list comes from the eleitor row: document 77, Caio, present.
  const QString presenca = TextoPdf(Clicar(r->Bpresenca));
  EXPECT_TRUE(presenca.contains(QStringLiteral("Total: 1 | Compareceram: 1 | Ausências: 0"))) << presenca.toStdString();
  EXPECT_TRUE(presenca.contains(QStringLiteral("77 Caio Sim"))) << presenca.toStdString();
  // No error box may appear across all three documents.
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 0);
}
