// The results screen driven through its real widgets: a closed election with voter identification,
// a position chosen, groups unticked and applied, weights, copy and CSV, sorting, and the database
// failing at each call of the tally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QtTest/QTest>
#include <unistd.h>

#include "visual/flexiswitch.h"
#include "admin/tela_resultados.h"
#include "admin/tela_votacoes.h"
#include "admin/uformulario.h"
#include "admin/programa.h"
#include "admin/umain.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uresultadotela.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/ferramentas.h"
#include "support/apoio.h"

namespace {

class FmainTeste : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

class TelaResultados : public ::testing::Test {
 protected:
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos.push_back(u.toLocalFile());
      return true;
    });
    Montar();
    w = new FmainTeste;
    w->FormCreate();
    r = w->TelaResultados;
    ASSERT_TRUE(r);
    QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
    dlg.d.linhas.clear();
  }
  void TearDown() override {
    FalharChamadaDoBanco(0);
    delete w;
    DefinirAbridorUrl({});
    delete d;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }
  qint64 Inserir(const QString& sql, const TParametros& p) {
    d->E(sql, p);
    return d->Query.UltimoIdInserido();
  }
  void Votos(qint64 g, qint64 c, const char* tipo, int n, qint64 k = 0) {
    for (int i = 0; i < n; ++i)
      Inserir(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                             "VALUES (:v, :g, :c, :k, 1, :t)"),
              {{QStringLiteral("v"), v},
               {QStringLiteral("g"), g},
               {QStringLiteral("c"), c},
               {QStringLiteral("k"), k > 0 ? QVariant(k) : QVariant()},
               {QStringLiteral("t"), QString::fromLatin1(tipo)}});
  }
  // Groups Alunos (weight 1), Docentes (3), Técnicos (1); "Presidente" with Ana and Beto, one winner.
  // Ana: Alunos 2, Docentes 1; Beto: Alunos 3; blank: Técnicos 1; null: Docentes 1.
  void Montar() {
    v = Inserir(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, "
                               "data_inicio_real, data_fim_real, duracao_votacao, cor) "
                               "VALUES ('u-1', :t, 2, 1, '2026-03-10 12:00:00', '2026-03-10 13:02:05', 3725, 1234)"),
                {{QStringLiteral("t"), titulo}});
    auto grupo = [&](const char* nome, int peso) {
      return Inserir(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, :p)"),
                     {{QStringLiteral("v"), v}, {QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("p"), peso}});
    };
    gt = grupo("Técnicos", 1);
    ga = grupo("Alunos", 1);
    gd = grupo("Docentes", 3);
    c = Inserir(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                               "repetir) VALUES (:v, 'Presidente', 2, 1, 1, 1, 0)"),
                {{QStringLiteral("v"), v}});
    auto conc = [&](const char* nome, const char* num) {
      return Inserir(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero, legenda) VALUES (:c, :n, :k, '')"),
                     {{QStringLiteral("c"), c}, {QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("k"), QString::fromLatin1(num)}});
    };
    ana = conc("Ana", "10");
    beto = conc("Beto", "20");
    Votos(ga, c, "valido", 2, ana);
    Votos(gd, c, "valido", 1, ana);
    Votos(ga, c, "valido", 3, beto);
    Votos(gt, c, "branco", 1);
    Votos(gd, c, "nulo", 1);
  }
  // "number|name|votes|%" per row of the table as shown.
  std::vector<std::string> Tabela() const {
    std::vector<std::string> l;
    for (int i = 1; i < LinhasDaGrade(r->TabResultado); ++i) {
      QStringList cel;
      for (int k = 0; k < 4; ++k) cel << TextoCelula(r->TabResultado, k, i);
      l.push_back(cel.join(QLatin1Char('|')).toStdString());
    }
    return l;
  }
  QListWidgetItem* Item(const QString& nome) const {
    for (int i = 0; i < r->CKgrupo->count(); ++i)
      if (r->CKgrupo->item(i)->text() == nome) return r->CKgrupo->item(i);
    return nullptr;
  }
  QString VotosNaListaDeVotacoes() const {
    QTableWidget* g = w->TelaVotacoes->TabVotacao;
    return TextoCelula(g, 3, LinhaDoId(g, 4, v));
  }
  void Clicar(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // The CSV's bytes as saved through the screen's button, and the name it proposed.
  QByteArray SalvarCsv(QString* proposto = nullptr) {
    const QString pasta = apoio::NovaPasta(QStringLiteral("csv"));
    r->EscolherArquivoCsv = [&](const QString& p) {
      if (proposto) *proposto = p;
      return pasta + QStringLiteral("/resultado.csv");
    };
    Clicar(r->BcsvR);
    QFile f(pasta + QStringLiteral("/resultado.csv"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QString titulo = QStringLiteral("Grêmio: 2026/A");
  apoio::DialogosNoTeste dlg;
  TDtm* d = nullptr;
  FmainTeste* w = nullptr;
  TTelaResultados* r = nullptr;
  qint64 v = 0, ga = 0, gd = 0, gt = 0, c = 0, ana = 0, beto = 0;
  std::vector<QString> abertos;
};

TEST_F(TelaResultados, CaminhoCompletoCargoGruposPesosCopiaECsv) {
  // The closed election opens on the results screen with every group ticked.
  ASSERT_EQ(w->Paineis->currentWidget(), w->Pres);
  EXPECT_EQ(Atual.GruposSelecionados, (std::vector<qint64>{ga, gd, gt}));
  EXPECT_EQ(r->BgruR->text(), QStringLiteral("Grupos (3)"));
  EXPECT_EQ(r->LgrupoS->text(), QStringLiteral("GRUPOS SELECIONADOS: Alunos, Docentes e Técnicos"));
  for (QWidget* x : std::initializer_list<QWidget*>{r->Lgrupo, r->BgruR, r->Spesos, r->LgrupoS, r->Lpesos, r->Bpresenca})
    EXPECT_FALSE(x->isHidden()) << x->objectName().toStdString();
  EXPECT_EQ(r->Ltotal->text(), QStringLiteral("8"));
  EXPECT_EQ(r->Lvalido->text(), QStringLiteral("6"));
  EXPECT_EQ(r->Ldata->text(), QStringLiteral("10/03/2026"));
  EXPECT_EQ(r->Lduracao->text(), QStringLiteral("1h 2m 5s"));
  EXPECT_EQ(VotosNaListaDeVotacoes(), QStringLiteral("8"));
  EXPECT_EQ(LinhasDaGrade(r->TabResultado), 1);
  EXPECT_FALSE(r->BcsvR->isEnabled());
  EXPECT_TRUE(Atual.PercentualSobreTotal);  // the percentage switch starts off

  // A position: percentages over all votes, with the blank and null rows; a tie marks both.
  r->CcarR->setCurrentIndex(1);
  EXPECT_EQ(Atual.CargoSelecionadoId, c);
  EXPECT_EQ(Tabela(), (std::vector<std::string>{"10|Ana 🏆|3|37,50%", "20|Beto 🏆|3|37,50%", "—|Brancos|1|12,50%",
                                                "—|Nulos|1|12,50%"}));
  EXPECT_EQ(IdDaCelula(r->TabResultado, 4, 1), ana);
  EXPECT_TRUE(r->BcsvR->isEnabled());
  EXPECT_TRUE(r->BcopiarR->isEnabled());

  // Weights on: Docentes counts 3 in the votes, the base and the null row; the summary does not weigh.
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  EXPECT_TRUE(Atual.ResultadoPonderado);
  EXPECT_EQ(Tabela(), (std::vector<std::string>{"10|Ana 🏆|5|41,67%", "20|Beto|3|25,00%", "—|Brancos|1|8,33%",
                                                "—|Nulos|3|25,00%"}));
  EXPECT_EQ(r->Ltotal->text(), QStringLiteral("8"));

  // Percentages over valid votes: no blank and null rows.
  QTest::mouseClick(r->Spercentuais, Qt::LeftButton);
  EXPECT_FALSE(Atual.PercentualSobreTotal);
  EXPECT_EQ(Tabela(), (std::vector<std::string>{"10|Ana 🏆|5|62,50%", "20|Beto|3|37,50%"}));
  QTest::mouseClick(r->Spercentuais, Qt::LeftButton);

  // Docentes unticked and applied.
  Clicar(r->BgruR);
  ASSERT_FALSE(r->Pselecao->isHidden());
  EXPECT_FALSE(r->CcarR->isEnabled());
  ASSERT_EQ(r->CKgrupo->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r->CKgrupo->item(i)->checkState(), Qt::Checked);
  Item(QStringLiteral("Docentes"))->setCheckState(Qt::Unchecked);
  Clicar(r->BaplicarG);
  EXPECT_TRUE(r->Pselecao->isHidden());
  EXPECT_TRUE(r->CcarR->isEnabled());
  EXPECT_EQ(r->BgruR->text(), QStringLiteral("Grupos (2)"));
  EXPECT_EQ(Atual.GruposSelecionados.size(), 2u);
  EXPECT_EQ(Tabela(), (std::vector<std::string>{"20|Beto 🏆|3|50,00%", "10|Ana|2|33,33%", "—|Brancos|1|16,67%",
                                                "—|Nulos|0|0,00%"}));
  EXPECT_EQ(r->Ltotal->text(), QStringLiteral("6"));
  EXPECT_EQ(VotosNaListaDeVotacoes(), QStringLiteral("8"));  // a restricted count leaves the list alone
  // Reopening shows the same two ticked; "Cancelar" applies nothing.
  Clicar(r->BgruR);
  EXPECT_EQ(Item(QStringLiteral("Docentes"))->checkState(), Qt::Unchecked);
  EXPECT_EQ(Item(QStringLiteral("Alunos"))->checkState(), Qt::Checked);
  Clicar(r->BlimparG);
  Clicar(r->BcancelarG);
  EXPECT_EQ(Atual.GruposSelecionados.size(), 2u);

  // Copy: the group line (the weights are on: it says so), then the title row and the rows, TAB between
  // cells, CR LF after each line.
  ASSERT_EQ(r->LgrupoS->text(), QStringLiteral("GRUPOS SELECIONADOS: Técnicos e Alunos"));
  const QString linhaGrupos = QStringLiteral("GRUPOS SELECIONADOS: Técnicos e Alunos (pesos dos grupos aplicados)");
  Clicar(r->BcopiarR);
  const QString copia = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copia.startsWith(linhaGrupos + QStringLiteral("\r\nNúm.\tConcorrente\tVotos\t%\tId\r\n")))
      << copia.toStdString();
  EXPECT_TRUE(copia.contains(QStringLiteral("20\tBeto 🏆\t3\t50,00%\t%1\r\n").arg(beto)));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Dados copiados para a área de transferência")));

  // CSV: the proposed name, the bytes, the folder opened.
  QString proposto;
  const QString pasta = apoio::NovaPasta(QStringLiteral("csv"));
  r->EscolherArquivoCsv = [&](const QString& p) {
    proposto = p;
    return pasta + QStringLiteral("/resultado");
  };
  Clicar(r->BcsvR);
  EXPECT_TRUE(proposto.endsWith(QStringLiteral(" - Presidente.csv"))) << proposto.toStdString();
  EXPECT_TRUE(proposto.contains(QStringLiteral("Grêmio -  2026-A"))) << proposto.toStdString();
  for (const QChar ch : proposto) EXPECT_FALSE(QStringLiteral("/\\:*?<>|\"").contains(ch)) << proposto.toStdString();
  QFile f(pasta + QStringLiteral("/resultado.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith(QByteArray("\xEF\xBB\xBF") + linhaGrupos.toUtf8() + "\r\n")) << bytes.toStdString();
  EXPECT_TRUE(bytes.contains(QString::fromUtf8("\r\nNúm.;Concorrente;Votos;%;Id\r\n").toUtf8()));
  EXPECT_TRUE(bytes.endsWith("\r\n"));
  ASSERT_FALSE(abertos.empty());
  EXPECT_EQ(QDir(abertos.back()).absolutePath(), QDir(pasta).absolutePath());

  // Sorting by the votes column, twice.
  r->TabResultadoHeaderClick(2);
  EXPECT_EQ(TextoCelula(r->TabResultado, 1, 1), QStringLiteral("Nulos"));
  r->TabResultadoHeaderClick(2);
  EXPECT_EQ(TextoCelula(r->TabResultado, 1, 1), QStringLiteral("Beto 🏆"));

  // Every group unticked: nothing to count, the summary covers every vote again.
  Clicar(r->BgruR);
  Clicar(r->BlimparG);
  Clicar(r->BaplicarG);
  EXPECT_EQ(LinhasDaGrade(r->TabResultado), 1);
  EXPECT_EQ(r->LgrupoS->text(), QStringLiteral("Selecione os grupos para exibir o resultado"));
  EXPECT_EQ(r->BgruR->text(), QStringLiteral("Grupos"));
  EXPECT_TRUE(Atual.GruposSelecionados.empty());
  EXPECT_EQ(r->Ltotal->text(), QStringLiteral("8"));

  // "Selecione o cargo": the table empties, the export and PDF buttons go off.
  r->CcarR->setCurrentIndex(0);
  EXPECT_FALSE(r->BcsvR->isEnabled());
  EXPECT_FALSE(r->Bpdf->isEnabled());
  EXPECT_FALSE(r->BcopiarR->isEnabled());
}

// The CSV's proposed name is made from the election's title, whole, whatever the title bar had room for.
class TelaResultadosTituloLongo : public TelaResultados {
 protected:
  TelaResultadosTituloLongo() { titulo = QStringLiteral("ELEIÇÃO DO CONSELHO ESCOLAR DA ASSOCIAÇÃO JARDIM DAS ACÁCIAS 2026"); }
};

TEST_F(TelaResultadosTituloLongo, NomeDoCsvTemOTituloInteiro) {
  ASSERT_TRUE(w->Ltab->text().endsWith(QStringLiteral("…"))) << w->Ltab->text().toStdString();  // fitted on screen
  r->CcarR->setCurrentIndex(1);
  QString proposto;
  ASSERT_FALSE(SalvarCsv(&proposto).isEmpty());
  EXPECT_EQ(proposto.toStdString(),
            "Resultados  ELEIÇÃO DO CONSELHO ESCOLAR DA ASSOCIAÇÃO JARDIM DAS ACÁCIAS 2026 - Presidente.csv");
}

// Two CSVs (and copies) of one position, weights on and off: the same lines with other figures, the
// weighted one saying so in the line that names the groups it counts; that line names every group
// counted, also when the screen shows them shortened.
TEST_F(TelaResultados, CsvECopiaDizemOsGruposContadosEOsPesos) {
  r->CcarR->setCurrentIndex(1);
  const QString grupos = QStringLiteral("GRUPOS SELECIONADOS: Alunos, Docentes e Técnicos");
  const QString pesos = QStringLiteral(" (pesos dos grupos aplicados)");
  const struct {
    bool pesos;
    QString primeira;
    QString ana;  // Ana's row
  } casos[] = {{false, grupos, QStringLiteral("10;Ana 🏆;3;37,50%;%1").arg(ana)},
               {true, grupos + pesos, QStringLiteral("10;Ana 🏆;5;41,67%;%1").arg(ana)},
               {false, grupos, QStringLiteral("10;Ana 🏆;3;37,50%;%1").arg(ana)}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pesos ? "com pesos" : "sem pesos");
    if (r->Spesos->isChecked() != c.pesos) QTest::mouseClick(r->Spesos, Qt::LeftButton);
    ASSERT_EQ(Atual.ResultadoPonderado, c.pesos);
    EXPECT_EQ(r->LgrupoS->text(), grupos);  // the screen's line does not change
    const QStringList linhas = QString::fromUtf8(SalvarCsv().mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(linhas.size(), 7);  // the groups, the titles, 4 rows, and the end of the last line
    EXPECT_EQ(linhas[0].toStdString(), c.primeira.toStdString());
    EXPECT_EQ(linhas[1], QStringLiteral("Núm.;Concorrente;Votos;%;Id"));
    EXPECT_EQ(linhas[2].toStdString(), c.ana.toStdString());
    Clicar(r->BcopiarR);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(c.primeira + QStringLiteral("\r\nNúm.\t")))
        << QGuiApplication::clipboard()->text().toStdString();
  }

  // Names too long for the screen's line: shortened there, every one of them in the CSV and the copy.
  const QStringList longos{QStringLiteral("Representantes dos Pais e Responsáveis"),
                           QStringLiteral("Servidores Técnico-Administrativos da Escola"),
                           QStringLiteral("Professores da Educação Infantil")};
  for (const QString& g : longos)
    Inserir(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
            {{QStringLiteral("v"), v}, {QStringLiteral("n"), g}});
  Clicar(r->BgruR);
  Clicar(r->Btodos);
  Clicar(r->BaplicarG);
  ASSERT_TRUE(r->LgrupoS->text().contains(QStringLiteral("(+"))) << r->LgrupoS->text().toStdString();
  QStringList nomes;
  for (int i = 0; i < r->CKgrupo->count(); ++i) nomes << r->CKgrupo->item(i)->text();
  ASSERT_EQ(nomes.size(), 6);
  const QString todos = QStringLiteral("GRUPOS SELECIONADOS: ") + QStringList(nomes.mid(0, 5)).join(QStringLiteral(", ")) +
                        QStringLiteral(" e ") + nomes[5];
  EXPECT_EQ(r->LgrupoS->toolTip(), todos.mid(21));
  const QByteArray csv = SalvarCsv();
  EXPECT_TRUE(csv.startsWith(QByteArray("\xEF\xBB\xBF") + todos.toUtf8() + "\r\n")) << csv.toStdString();
  Clicar(r->BcopiarR);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(todos + QStringLiteral("\r\n")))
      << QGuiApplication::clipboard()->text().toStdString();
}

// The summary box counts votes one by one; beside a weighted table its title says so, and only then.
TEST_F(TelaResultados, ResumoDizQueNaoPesaAoLadoDeTabelaPonderada) {
  const QString simples = QStringLiteral("Resumo da Apuração");
  const QString semPesos = QStringLiteral("Resumo da Apuração (sem pesos)");
  EXPECT_EQ(r->Lresumo->text(), simples);
  r->CcarR->setCurrentIndex(1);
  EXPECT_EQ(r->Lresumo->text(), simples);
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  ASSERT_EQ(Tabela().front(), "10|Ana 🏆|5|41,67%");  // weighted
  EXPECT_EQ(r->Lvalido->text(), QStringLiteral("6"));  // plain
  EXPECT_EQ(r->Lresumo->text(), semPesos);
  EXPECT_LE(QFontMetrics(r->Lresumo->font()).horizontalAdvance(r->Lresumo->text()), r->Lresumo->width());
  // No table beside it: no position, or no group chosen.
  r->CcarR->setCurrentIndex(0);
  EXPECT_EQ(r->Lresumo->text(), simples);
  r->CcarR->setCurrentIndex(1);
  EXPECT_EQ(r->Lresumo->text(), semPesos);
  Clicar(r->BgruR);
  Clicar(r->BlimparG);
  Clicar(r->BaplicarG);
  ASSERT_EQ(LinhasDaGrade(r->TabResultado), 1);
  EXPECT_EQ(r->Lresumo->text(), simples);
  Clicar(r->BgruR);
  Clicar(r->Btodos);
  Clicar(r->BaplicarG);
  EXPECT_EQ(r->Lresumo->text(), semPesos);
  // Weights off again.
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  ASSERT_EQ(Tabela().front(), "10|Ana 🏆|3|37,50%");
  EXPECT_EQ(r->Lresumo->text(), simples);
}

// The CSV saved but its folder opened by no program: one message that says the file was saved and
// where it is, never read as a failed save; with a program, nothing is shown.
TEST_F(TelaResultados, CsvSalvoCujaPastaNaoAbreDizOndeEsta) {
  r->CcarR->setCurrentIndex(1);
  const QString pasta = apoio::NovaPasta(QStringLiteral("csv"));
  const QString arquivo = QFileInfo(pasta + QStringLiteral("/resultado.csv")).absoluteFilePath();
  r->EscolherArquivoCsv = [&](const QString&) { return pasta + QStringLiteral("/resultado"); };
  for (const bool abre : {false, true}) {
    SCOPED_TRACE(abre ? "com programa" : "sem programa");
    QStringList pedidos;
    DefinirAbridorUrl([&](const QUrl& u) {
      pedidos << u.toLocalFile();
      return abre;
    });
    QFile::remove(arquivo);
    dlg.d.linhas.clear();
    Clicar(r->BcsvR);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(QDir(pedidos[0]).absolutePath(), QDir(pasta).absolutePath());
    if (abre) {
      EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);
      continue;
    }
    ASSERT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1) << "one failure, one message";
    EXPECT_EQ(dlg.d.linhas[0].textos,
              (QStringList{QStringLiteral("O arquivo foi salvo, mas não foi possível abrir a sua pasta."),
                           QStringLiteral("Arquivo: ") + arquivo, QStringLiteral("Motivo: nenhum programa aceitou abri-la")}));
  }
}

TEST_F(TelaResultados, CsvCanceladoOuImpossivel) {
  r->CcarR->setCurrentIndex(1);
  // Cancelled: nothing written, nothing shown.
  r->EscolherArquivoCsv = [](const QString&) { return QString(); };
  Clicar(r->BcsvR);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 0);
  EXPECT_TRUE(abertos.empty());
  // The chosen folder is a file: one message with the path, nothing opened.
  const QString arquivo = apoio::NovaPasta(QStringLiteral("csv")) + QStringLiteral("/arquivo");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  const QString alvo = arquivo + QStringLiteral("/resultado.csv");
  r->EscolherArquivoCsv = [&](const QString&) { return alvo; };
  Clicar(r->BcsvR);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Não foi possível salvar o arquivo")));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), alvo));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"),
                            QStringLiteral("Motivo: o caminho passa por um arquivo que não é uma pasta")));
  EXPECT_TRUE(abertos.empty());
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("antigo"));
  f.close();
  // A read-only file: refused in the words the documents use, the file kept.
  const QString leitura = QFileInfo(arquivo).path() + QStringLiteral("/resultado.csv");
  {
    QFile g(leitura);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("antigo");
  }
  ASSERT_TRUE(QFile::setPermissions(leitura, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  dlg.d.linhas.clear();
  r->EscolherArquivoCsv = [&](const QString&) { return leitura; };
  Clicar(r->BcsvR);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), leitura));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("Motivo: o arquivo é somente para leitura")));
  EXPECT_TRUE(abertos.empty());
  QFile g(leitura);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), QByteArray("antigo"));
  g.close();
  // A name that is a link into a folder that does not exist: the reason names that folder.
  const QString atalho = QFileInfo(arquivo).path() + QStringLiteral("/atalho.csv");
  ASSERT_EQ(::symlink("naoexiste/alvo.csv", QFile::encodeName(atalho).constData()), 0);
  dlg.d.linhas.clear();
  r->EscolherArquivoCsv = [&](const QString&) { return atalho; };
  Clicar(r->BcsvR);
  EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1);
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), atalho));
  EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"),
                            QStringLiteral("Motivo: o arquivo é um atalho, e a pasta para onde ele aponta não existe: ") +
                                QFileInfo(arquivo).path() + QStringLiteral("/naoexiste")));
  EXPECT_TRUE(QFileInfo(atalho).isSymLink());
  EXPECT_TRUE(abertos.empty());
}

TEST_F(TelaResultados, SemIdentificacaoGruposEPesosSomem) {
  d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 0 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  r->Resultado();
  for (QWidget* x : std::initializer_list<QWidget*>{r->Lgrupo, r->BgruR, r->Spesos, r->LgrupoS, r->Lpesos, r->Bpresenca})
    EXPECT_TRUE(x->isHidden()) << x->objectName().toStdString();
  // The switch ignored without identification, even when on.
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  r->CcarR->setCurrentIndex(1);
  EXPECT_EQ(Tabela(), (std::vector<std::string>{"10|Ana 🏆|3|37,50%", "20|Beto 🏆|3|37,50%", "—|Brancos|1|12,50%",
                                                "—|Nulos|1|12,50%"}));
  EXPECT_EQ(r->Lresumo->text(), QStringLiteral("Resumo da Apuração"));  // nothing weighted
  // The copy starts with the title row.
  Clicar(r->BcopiarR);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Núm.\t")));
}

TEST_F(TelaResultados, BancoFalhandoEmCadaChamadaDeixaTudoVazio) {
  r->CcarR->setCurrentIndex(1);
  const auto completa = Tabela();
  ASSERT_EQ(completa.size(), 4u);
  FalharChamadaDoBanco(1000000);
  r->CcarRChange();
  const int chamadas = ChamadasDoBanco();
  FalharChamadaDoBanco(0);
  ASSERT_GT(chamadas, 3);
  for (int n = 1; n <= chamadas; ++n) {
    r->CcarRChange();  // a full table and summary on screen before each failure
    ASSERT_EQ(Tabela(), completa);
    dlg.d.linhas.clear();
    FalharChamadaDoBanco(n);
    r->CcarRChange();
    FalharChamadaDoBanco(0);
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("mensagem")), 1) << "chamada " << n;
    EXPECT_TRUE(dlg.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03"))) << "chamada " << n;
    EXPECT_EQ(dlg.d.Contar(QStringLiteral("erro")), 0) << "chamada " << n;
    EXPECT_EQ(LinhasDaGrade(r->TabResultado), 1) << "chamada " << n;
    for (QLabel* l : {r->Ltotal, r->Lvalido, r->Lbranco, r->Lnulo, r->Ldata, r->Lduracao})
      EXPECT_EQ(l->text(), QStringLiteral("-")) << "chamada " << n;
    for (QPushButton* b : {r->BcsvR, r->Bpdf, r->BcopiarR}) EXPECT_FALSE(b->isEnabled()) << "chamada " << n;
  }
  r->CcarRChange();
  EXPECT_EQ(Tabela(), completa);
  EXPECT_TRUE(r->BcsvR->isEnabled());
}

class SalvarCancelado : public IDialogosDocumentos {
 public:
  bool SalvarDocumentoComo(const QString&, const QString&, const QString&, int, QString&) override { return false; }
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

TEST_F(TelaResultados, BotoesDeDocumentosPedemCadaDocumentoComAEscolhaDaTela) {
  SalvarCancelado cancelado;
  std::vector<TChamadaGerador> chamadas;
  DefinirDialogosDocumentos(&cancelado);
  DefinirGeradorDeTeste([&](const TChamadaGerador& k, TOpcoesImpressao&) -> TDocumentoPtr {
    chamadas.push_back(k);
    return std::make_unique<TDocumentoRelatorio>();
  });
  r->CcarR->setCurrentIndex(1);
  for (QPushButton* b : {r->Bpdf, r->Bvencedores, r->Bata, r->Bpresenca}) Clicar(b);
  DefinirGeradorDeTeste({});
  DefinirDialogosDocumentos(nullptr);
  QStringList geradores;
  for (const auto& k : chamadas) geradores << k.Gerador;
  EXPECT_TRUE(geradores.contains(QStringLiteral("GerarResultadoPorCargo"))) << geradores.join(' ').toStdString();
  for (const auto& k : chamadas) {
    EXPECT_EQ(k.IdVotacao, v);
    if (k.Gerador == QStringLiteral("GerarResultadoPorCargo")) {
      EXPECT_EQ(k.IdCargo, c);
    }
  }
  EXPECT_GE(chamadas.size(), 3u) << geradores.join(' ').toStdString();
}


// The screen built under the program's own fonts, as the program builds it.
class TelaResultadosNaFonte : public TelaResultados {
 protected:
  void SetUp() override {
    antes_ = QApplication::font();
    RegistrarFontes();
    TelaResultados::SetUp();
  }
  void TearDown() override {
    TelaResultados::TearDown();
    QApplication::setFont(antes_);
  }
  QFont antes_;
};

class SalvarNaPasta : public IDialogosDocumentos {
 public:
  QString pasta, arquivo;
  bool SalvarDocumentoComo(const QString&, const QString&, const QString&, int, QString& a) override {
    a = arquivo = pasta + QStringLiteral("/resultado.pdf");
    return true;
  }
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

// The tie line as painted: every line of its text inside the label, nothing of the screen over it, ink
// in it and none cut at its bottom edge; the table ends above it and the group line below it.
void EmpateVisivelEInteiro(TTelaResultados* r) {
  QCoreApplication::processEvents();
  QLabel* l = r->Lempate;
  ASSERT_TRUE(l->isVisible());
  const QRect caixa = l->contentsRect();
  const QRect usado = l->fontMetrics().boundingRect(QRect(0, 0, caixa.width(), 10000),
                                                    Qt::AlignLeft | Qt::TextWordWrap, l->text());
  EXPECT_LE(usado.width(), caixa.width());
  EXPECT_LE(usado.height(), caixa.height());
  EXPECT_LE(r->TabResultado->geometry().bottom(), l->geometry().top());
  EXPECT_GE(r->LgrupoS->geometry().top(), l->geometry().bottom());
  for (const QWidget* v : r->Pres->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (v == l || v->isHidden()) continue;
    EXPECT_FALSE(v->geometry().intersects(l->geometry())) << v->objectName().toStdString();
  }
  const QImage img = l->grab().toImage();
  int escuros = 0, naBorda = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        ++escuros;
        if (y == img.height() - 1) ++naBorda;
      }
  EXPECT_GT(escuros, 50);
  EXPECT_EQ(naBorda, 0) << "a line cut at the bottom";
}

// The position's tie at its single place, told under the table as counted on screen (with the weights
// it is gone, with a group filter too), and in the PDF of the table; a tie of long names at the last of
// three places fits its box, and its hint holds it whole when cut.
TEST_F(TelaResultadosNaFonte, EmpateNaUltimaVagaDitoSobATabelaENoPdf) {
  w->resize(1024, 768);
  w->show();
  const QString empate =
      QStringLiteral("Empate na vaga única: 10 Ana e 20 Beto têm 3 votos cada; 2 marcados para 1 vaga.");
  ASSERT_TRUE(r->Lempate->isHidden());
  const QRect inteira = r->TabResultado->geometry();
  r->CcarR->setCurrentIndex(1);
  ASSERT_EQ(Tabela().front(), "10|Ana 🏆|3|37,50%");
  EXPECT_EQ(r->Lempate->text(), empate);
  EmpateVisivelEInteiro(r);
  EXPECT_LT(r->TabResultado->height(), inteira.height());
  // Weighted, Ana wins alone: no tie, the table at its full height.
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  ASSERT_EQ(Tabela().front(), "10|Ana 🏆|5|41,67%");
  EXPECT_TRUE(r->Lempate->isHidden());
  EXPECT_EQ(r->TabResultado->geometry(), inteira);
  QTest::mouseClick(r->Spesos, Qt::LeftButton);
  EXPECT_EQ(r->Lempate->text(), empate);
  // Only Alunos: Beto wins alone.
  Clicar(r->BgruR);
  Item(QStringLiteral("Docentes"))->setCheckState(Qt::Unchecked);
  Clicar(r->BaplicarG);
  ASSERT_EQ(Tabela().front(), "20|Beto 🏆|3|50,00%");
  EXPECT_TRUE(r->Lempate->isHidden());
  Clicar(r->BgruR);
  Clicar(r->Btodos);
  Clicar(r->BaplicarG);
  EmpateVisivelEInteiro(r);
  // No position chosen: nothing told.
  r->CcarR->setCurrentIndex(0);
  EXPECT_TRUE(r->Lempate->isHidden());
  r->CcarR->setCurrentIndex(1);

  // The PDF of the table says it under the table.
  SalvarNaPasta salvar;
  salvar.pasta = apoio::NovaPasta(QStringLiteral("pdf_empate"));
  DefinirDialogosDocumentos(&salvar);
  Clicar(r->Bpdf);
  DefinirDialogosDocumentos(nullptr);
  ASSERT_TRUE(QFileInfo::exists(salvar.arquivo));
  const QString texto = ferramentas::TextoPdf(salvar.arquivo).simplified();
  EXPECT_TRUE(texto.contains(empate)) << texto.toStdString();
  EXPECT_GT(texto.indexOf(empate), texto.indexOf(QStringLiteral("Beto ★"))) << texto.toStdString();

  // Four long names tied at the last of three places.
  const qint64 c2 = Inserir(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                                           "ordem_exibicao, repetir) VALUES (:v, 'Conselho', 4, 3, 1, 2, 0)"),
                            {{QStringLiteral("v"), v}});
  QStringList nomes;
  for (int i = 0; i < 4; ++i) {
    const QString nome = QStringLiteral("Maria Aparecida dos Santos Oliveira %1").arg(QChar('A' + i));
    const qint64 k = Inserir(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero, legenda) VALUES (:c, :n, :k, '')"),
                             {{QStringLiteral("c"), c2}, {QStringLiteral("n"), nome}, {QStringLiteral("k"), QString::number(4101 + i)}});
    Votos(ga, c2, "valido", i == 0 ? 9 : 4, k);
    if (i > 0) nomes << QString::number(4101 + i) + QLatin1Char(' ') + nome;
  }
  QTest::mouseClick(w->TelaVotacoes->Bvabrir, Qt::LeftButton);
  w->BCButtonClick(w->Bres);
  ASSERT_GE(r->CcarR->count(), 3);
  r->CcarR->setCurrentIndex(2);
  ASSERT_EQ(LinhasDaGrade(r->TabResultado), 1 + 4 + 2);
  const QString longa = QStringLiteral("Empate nas 2 últimas vagas: ") + JuntarNomesParaLeitura(nomes) +
                        QStringLiteral(" têm 4 votos cada; 4 marcados para 3 vagas.");
  EmpateVisivelEInteiro(r);
  // Whole on screen, or cut with "…" and whole in its hint.
  const QString mostrado = r->Lempate->text();
  if (r->Lempate->toolTip().isEmpty()) {
    EXPECT_EQ(mostrado, longa);
  } else {
    EXPECT_EQ(r->Lempate->toolTip(), longa);
    EXPECT_TRUE(mostrado.endsWith(QStringLiteral("…"))) << mostrado.toStdString();
  }
}

}  // namespace
