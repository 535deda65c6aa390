// Results screen texts: the group line at a fixed font and width, clipboard and CSV text, the proposed
// file name, and writing the file over an older one.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>

#include "core/ugravararquivo.h"
#include "core/uresultadotela.h"
#include "support/apoio.h"
#include <gtest/gtest.h>

namespace {

// The font file is registered at most once per process through the static lambda. If the file is
// missing or fails to load, the default family is used, so widths are consistent within a run even
// if they differ between machines. A pixel size rather than a point size keeps the measurements
// independent of screen resolution.
QFont FonteFixa() {
  static const bool registrada = [] {
    const QString f = QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    return QFile::exists(f) && QFontDatabase::addApplicationFont(f) >= 0;
  }();
  QFont fonte(registrada ? QStringLiteral("Liberation Sans") : QString(), 10);
  fonte.setPixelSize(13);
  return fonte;
}

// The limits below are measured with the same font that MontarLinhaGrupos gets, so each one lands
// exactly on, or one pixel short of, the width a given legend needs.
int Largura(const QString& t) { return QFontMetrics(FonteFixa()).horizontalAdvance(t); }

// The legend takes the prefix, splits the comma list and joins the last two names with "e". When
// that is too wide, names are dropped from the end and counted as "(+n)". The hint is then the
// full list without the prefix. When everything fits, the hint equals the legend, and an empty
// list gives an empty hint.
TEST(LinhaGrupos, LegendasPorTabela) {
  const QString p = QString::fromUtf8(kPrefixoGrupos);
  const QString tres = QStringLiteral("Alunos, Docentes, Técnicos");
  // A limit of exactly the text's width plus margem fits, while one pixel less drops another name.
  // For example, "tres_cabe_um" falls from two names to "Alunos (+2)".
  const int margem = 6;
  const int largo = 2000;
  QStringList muitos;
  for (int i = 1; i <= 12; ++i) muitos << QStringLiteral("Grupo de nome comprido %1").arg(i);
  struct {
    const char* nome;
    QString legenda;
    int largura;
    bool todos;
    QString esperada, dica;
  } casos[] = {
      {"nenhum", QString(), largo, false, QString::fromUtf8(kSemGruposEscolhidos), QString()},
      {"so_virgulas", QStringLiteral(" , ,"), largo, false, QString::fromUtf8(kSemGruposEscolhidos), QString()},
      {"um", QStringLiteral("Alunos"), largo, false, p + QStringLiteral("Alunos"), p + QStringLiteral("Alunos")},
      {"dois", QStringLiteral("Alunos, Docentes"), largo, false, p + QStringLiteral("Alunos e Docentes"),
       p + QStringLiteral("Alunos e Docentes")},
      {"tres", tres, largo, true, p + QStringLiteral("Alunos, Docentes e Técnicos"),
       p + QStringLiteral("Alunos, Docentes e Técnicos")},
      {"com_prefixo", p + QStringLiteral("Alunos, Docentes"), largo, false, p + QStringLiteral("Alunos e Docentes"),
       p + QStringLiteral("Alunos e Docentes")},
      {"prefixo_minusculo", QStringLiteral("grupos selecionados: Alunos"), largo, false, p + QStringLiteral("Alunos"),
       p + QStringLiteral("Alunos")},
      {"tres_cabem_dois", tres, Largura(p + QStringLiteral("Alunos, Docentes (+1)")) + margem, false,
       p + QStringLiteral("Alunos, Docentes (+1)"), QStringLiteral("Alunos, Docentes e Técnicos")},
      {"tres_cabe_um", tres, Largura(p + QStringLiteral("Alunos, Docentes (+1)")) + margem - 1, false,
       p + QStringLiteral("Alunos (+2)"), QStringLiteral("Alunos, Docentes e Técnicos")},
      {"tres_nada_cabe", tres, Largura(p + QStringLiteral("Alunos (+2)")) + margem - 1, false,
       p + QStringLiteral("(+3)"), QStringLiteral("Alunos, Docentes e Técnicos")},
      {"um_largo_demais", QStringLiteral("Alunos"), Largura(p + QStringLiteral("Alunos")) + margem - 1, false,
       p + QStringLiteral("(+1)"), QStringLiteral("Alunos")},
      {"todos_muitos", muitos.join(QStringLiteral(", ")),
       Largura(QString::fromUtf8(kPrefixoTodosGrupos) + muitos.mid(0, 3).join(QStringLiteral(", ")) +
               QStringLiteral(" (+9)")) + margem,
       true,
       QString::fromUtf8(kPrefixoTodosGrupos) + muitos.mid(0, 3).join(QStringLiteral(", ")) + QStringLiteral(" (+9)"),
       JuntarNomesParaLeitura(muitos)},
      // What fits after the short prefix but not after the one shown is left out.
      {"todos_medido_com_o_prefixo_mostrado", tres, Largura(p + QStringLiteral("Alunos, Docentes (+1)")) + margem, true,
       QString::fromUtf8(kPrefixoTodosGrupos) + QStringLiteral("Alunos (+2)"), QStringLiteral("Alunos, Docentes e Técnicos")},
  };
  for (const auto& k : casos) {
    const TLinhaGrupos r = MontarLinhaGrupos(k.legenda, FonteFixa(), k.largura, margem, k.todos);
    EXPECT_EQ(r.legenda, k.esperada) << k.nome;
    EXPECT_EQ(r.dica, k.dica) << k.nome;
  }
  // An empty list joins to an empty string, and a long list puts " e " only before its last name.
  EXPECT_EQ(JuntarNomesParaLeitura({}), QString());
  EXPECT_TRUE(JuntarNomesParaLeitura(muitos).endsWith(QStringLiteral("11 e Grupo de nome comprido 12")));
}

// The cells hold what cleaning and quoting must handle: a double quote, a tab, an emoji, a
// semicolon, a CRLF and an empty last cell.
TTabelaTexto Tabela() {
  TTabelaTexto t;
  t.titulos = {QStringLiteral("Núm."), QStringLiteral("Concorrente"), QStringLiteral("Votos"), QStringLiteral("%"),
               QStringLiteral("Id")};
  t.linhas = {{QStringLiteral("10"), QStringLiteral("Ana \"Nina\"\tSilva 🏆"), QStringLiteral("3"),
               QStringLiteral("75,00%"), QStringLiteral("4")},
              {QStringLiteral("20"), QStringLiteral("Beto;Souza\r\nJr"), QStringLiteral("1"), QStringLiteral("25,00%"),
               QStringLiteral("5")},
              {QStringLiteral("—"), QStringLiteral("Brancos"), QStringLiteral("0"), QStringLiteral("0,00%"), QString()}};
  return t;
}

// A CRLF pair counts as one break, so two pairs give two spaces. "\n\r" is LF then CR, not a pair,
// and also gives two.
TEST(ExportacaoResultado, LimpezaDeCelulasEAreaDeTransferencia) {
  struct {
    const char* antes;
    const char* depois;
  } casos[] = {{"a\tb", "a b"}, {"a\r\nb", "a b"}, {"a\rb", "a b"}, {"a\nb", "a b"}, {"a\r\n\r\nb", "a  b"},
               {"\n\r", "  "},  {"simples", "simples"}};
  for (const auto& k : casos)
    EXPECT_EQ(LimparCelula(QString::fromUtf8(k.antes)), QString::fromUtf8(k.depois)) << k.antes;

  // The group line loses its newline. Rows are tab-separated and end in CRLF. Quotes and
  // semicolons stay as they are, and only tabs and breaks in cells become spaces.
  EXPECT_EQ(TextoParaClipboard(QStringLiteral("GRUPOS SELECIONADOS: A\ne B"), Tabela()),
            QString::fromUtf8("GRUPOS SELECIONADOS: A e B\r\n"
                              "Núm.\tConcorrente\tVotos\t%\tId\r\n"
                              "10\tAna \"Nina\" Silva 🏆\t3\t75,00%\t4\r\n"
                              "20\tBeto;Souza Jr\t1\t25,00%\t5\r\n"
                              "—\tBrancos\t0\t0,00%\t\r\n"));
  // With no group line, the text starts directly at the header row.
  EXPECT_TRUE(TextoParaClipboard(QString(), Tabela()).startsWith(QStringLiteral("Núm.\t")));

  // A line that is hidden, blank or only a bare prefix is left out. The prompt to select groups
  // still goes out.
  struct {
    bool visivel;
    const char* legenda;
    bool vai;
  } linhas[] = {{true, "GRUPOS SELECIONADOS: A", true}, {false, "GRUPOS SELECIONADOS: A", false},
                {true, "   ", false},                   {true, " grupos: ", false},
                {true, "Selecione os grupos para exibir o resultado", true}};
  for (const auto& k : linhas)
    EXPECT_EQ(LinhaGruposNaExportacao(k.visivel, QString::fromUtf8(k.legenda)), k.vai) << k.legenda;
}

// A field is quoted only when it holds a semicolon, a double quote, a CR or an LF. Inner quotes
// are doubled, and commas and percent signs pass as they are.
TEST(ExportacaoResultado, CsvComBomCrLfEAspas) {
  struct {
    const char* campo;
    const char* escrito;
  } campos[] = {{"simples", "simples"}, {"3,13%", "3,13%"},   {"a;b", "\"a;b\""},
                {"di\"z", "\"di\"\"z\""}, {"x\ny", "\"x\ny\""}, {"x\ry", "\"x\ry\""}, {"", ""}};
  for (const auto& k : campos) EXPECT_EQ(CampoCsv(QString::fromUtf8(k.campo)), QString::fromUtf8(k.escrito)) << k.campo;

  // In the CSV, the group line's CRLF becomes a space but is still quoted for its semicolon. Table
  // cells keep their tab and CRLF inside quotes, unlike the clipboard text.
  const QByteArray csv = ConteudoCsv(QStringLiteral("GRUPOS SELECIONADOS: A;\r\nB"), Tabela());
  EXPECT_EQ(csv, QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("\"GRUPOS SELECIONADOS: A; B\"\r\n"
                                                                "Núm.;Concorrente;Votos;%;Id\r\n"
                                                                "10;\"Ana \"\"Nina\"\"\tSilva 🏆\";3;75,00%;4\r\n"
                                                                "20;\"Beto;Souza\r\nJr\";1;25,00%;5\r\n"
                                                                "—;Brancos;0;0,00%;\r\n")
                                                  .toUtf8());
  // Without a group line, the BOM is followed directly by the header row.
  const QByteArray semGrupos = ConteudoCsv(QString(), Tabela());
  EXPECT_TRUE(semGrupos.startsWith(QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Núm.;").toUtf8()));
}

// "/" and "\" become "-". ":" becomes " - " and keeps the following blank, giving two spaces. A
// double quote becomes an apostrophe, and "*?<>|" are dropped. A blank title is trimmed away but
// leaves its separator at the front, while the position's trailing blanks stay.
TEST(ExportacaoResultado, NomeProposto) {
  struct {
    const char* titulo;
    const char* cargo;
    const char* nome;
  } casos[] = {
      {"Grêmio 2026", "Presidente", "Grêmio 2026 - Presidente.csv"},
      {"Turma 3/A", "Vice\\Diretor", "Turma 3-A - Vice-Diretor.csv"},
      {"Hora: 10h", "Cargo", "Hora -  10h - Cargo.csv"},
      {"Eleição \"Geral\"", "Conselho*?<>|", "Eleição 'Geral' - Conselho.csv"},
      {"  ", "Cargo  ", "- Cargo  .csv"},
  };
  for (const auto& k : casos)
    EXPECT_EQ(NomePropostoCsv(QString::fromUtf8(k.titulo), QString::fromUtf8(k.cargo)), QString::fromUtf8(k.nome))
        << k.titulo;
  // A 200-character title is cut so the whole name, extension included, is 120 characters.
  const QString longo = NomePropostoCsv(QString(200, QLatin1Char('x')), QStringLiteral("c"));
  EXPECT_EQ(longo.size(), 120);
  for (const QChar c : NomePropostoCsv(QStringLiteral("a/b\\c:d*e?f<g>h|i\"j"), QStringLiteral("k")))
    EXPECT_FALSE(QStringLiteral("/\\:*?<>|\"").contains(c));
}

// Writing again to an existing path replaces its contents.
TEST(ExportacaoResultado, GravacaoSubstituiOuDeixaOAntigoIntacto) {
  const QString pasta = apoio::NovaPasta(QStringLiteral("csv"));
  const QString alvo = pasta + QStringLiteral("/resultado.csv");
  ASSERT_TRUE(GravarArquivoInteiro(alvo, "antigo"));
  ASSERT_TRUE(GravarArquivoInteiro(alvo, "novo"));
  QFile f(alvo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("novo"));
  f.close();
  // The chosen folder is a file: the reason is said in Portuguese.
  int erro = 0;
  // A path that passes through a file fails and reports an error code, which
  // LinhaMotivoFalhaArquivo turns into a full reason line.
  EXPECT_FALSE(GravarArquivoInteiro(alvo + QStringLiteral("/dentro.csv"), "x", &erro));
  EXPECT_EQ(LinhaMotivoFalhaArquivo(erro), QStringLiteral("Motivo: o caminho passa por um arquivo que não é uma pasta"));
  EXPECT_FALSE(GravarArquivoInteiro(QString(), "x"));
  // After the two failures, only the written file is in the folder.
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files), QStringList{QStringLiteral("resultado.csv")});

  // A full disk: the older file stays as it was and no temporary file is left.
  const QString cheio = apoio::NovaPasta(QStringLiteral("tmpfs"));
  // Mounting needs privileges, so without them the rest is skipped. A 64 KiB tmpfs makes the 1 MiB
  // write below run out of space.
  if (::mount("tmpfs", QFile::encodeName(cheio).constData(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "tmpfs não pôde ser montado";
  // Unmounting happens in a destructor, so it also runs when an ASSERT below ends the test early.
  struct Desmontar {
    QByteArray ponto;
    ~Desmontar() { ::umount(ponto.constData()); }
  } desmontar{QFile::encodeName(cheio)};
  const QString antigo = cheio + QStringLiteral("/resultado.csv");
  EXPECT_TRUE(GravarArquivoInteiro(antigo, "antigo"));
  EXPECT_FALSE(GravarArquivoInteiro(antigo, QByteArray(1 << 20, 'x'), &erro));
  EXPECT_EQ(MotivoFalhaArquivo(erro), QStringLiteral("disco cheio"));
  // A name longer than the file system takes.
  EXPECT_FALSE(GravarArquivoInteiro(cheio + QLatin1Char('/') + QString(300, QLatin1Char('n')), "x", &erro));
  EXPECT_EQ(MotivoFalhaArquivo(erro), QStringLiteral("nome longo demais"));
  QFile g(antigo);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), QByteArray("antigo"));
  g.close();
  // Hidden files are listed too, so a dot-named temporary file left behind would be seen.
  EXPECT_EQ(QDir(cheio).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("resultado.csv")});
}

}  // namespace
