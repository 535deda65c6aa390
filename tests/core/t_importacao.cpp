// Voter CSV import: the check of a file's bytes (a table of files and what they give) and the storing
// of the rows in one transaction.
#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "core/ueleitores.h"
#include "core/ugrupos.h"
#include "core/uimportacao.h"
#include "core/upastas.h"
#include "core/usys.h"
#include "core/uvotacoes.h"
#include "t_votacoes_apoio.h"

namespace {

// ---- ExaminarCsv ----------------------------------------------------------------------------------

struct CasoCsv {
  // Label printed in place of the whole case when a parameter is shown, so a failure names its row
  // of the table.
  const char* caso;
  // Raw file bytes. UTF-8 or Windows-1252 decoding is decided for the whole file, so one byte
  // outside UTF-8 on any line turns every line, even a valid UTF-8 one, into Windows-1252 text.
  QByteArray bytes;
  // Documents already stored in the election. A row whose document is here, or repeats an earlier
  // row of the same file, is reported as already registered but still kept among the valid rows.
  std::vector<const char*> conhecidos;
  // Expected report: one "Linha N: ..." entry per faulty line, in file order, with N counted from
  // 1 and blank lines included.
  std::vector<const char*> relatorio;
  // Blank lines and missing or empty fields set incompletos, bad documents set invalidos, and
  // known or repeated documents set jaCadastrados. Only the first two block acceptance.
  bool incompletos, invalidos, jaCadastrados;
  std::vector<const char*> linhas;  // "nome|documento|grupo" of each valid line
  // Expected separator name. It follows the first line whose three fields are all non-empty, and
  // stays "unknown" when no line has them. Each line is still split by its own separator, as the
  // mixed cases show.
  const char* separador;
  // A single final line break adds no line, but a second one does. An empty file, or one holding
  // only the byte-order mark, still counts as one empty line.
  int totalLinhas;
};

void PrintTo(const CasoCsv& c, std::ostream* os) { *os << c.caso; }

class ExameCsv : public ::testing::TestWithParam<CasoCsv> {};

TEST_P(ExameCsv, RelatorioTiposLinhasESeparador) {
  const CasoCsv& k = GetParam();
  QSet<QString> conhecidos;
  for (const char* c : k.conhecidos) conhecidos.insert(QString::fromUtf8(c));
  const TExameCsv r = ExaminarCsv(k.bytes, conhecidos);
  QStringList esperado;
  for (const char* l : k.relatorio) esperado << QString::fromUtf8(l);
  EXPECT_EQ(r.relatorio, esperado);
  EXPECT_EQ(r.incompletos, k.incompletos);
  EXPECT_EQ(r.invalidos, k.invalidos);
  EXPECT_EQ(r.jaCadastrados, k.jaCadastrados);
  QStringList linhas, esperadas;
  // Each valid row is flattened to "nome|documento|grupo", so the whole list, order included, is
  // compared in one expectation.
  for (const auto& l : r.validas) linhas << l.nome + QLatin1Char('|') + l.documento + QLatin1Char('|') + l.grupo;
  for (const char* l : k.linhas) esperadas << QString::fromUtf8(l);
  EXPECT_EQ(linhas, esperadas);
  EXPECT_EQ(r.separador, QString::fromLatin1(k.separador));
  EXPECT_EQ(r.linhas, k.totalLinhas);
  // Acceptance depends only on incompletos and invalidos, so a file whose only problem is
  // already-registered documents is still accepted.
  EXPECT_EQ(r.Aceito(), !k.incompletos && !k.invalidos);
}

// Builds the array from a NUL-terminated literal, so test bytes end at the first zero byte. Long
// inputs are joined with + between two calls.
QByteArray B(const char* s) { return QByteArray(s); }

// Besides encoding and counting, the table pins the field rules. Spaces and tabs around fields are
// trimmed, and fields past the third are ignored. A field opening with a quote runs to the closing
// quote: it keeps separators inside, turns a doubled quote into one, and appends any text after
// the close. A quote mid-field is plain text, and an unclosed quote swallows only the rest of its
// line. A document must be digits only, at most 12, so a header line fails as a bad document. Name
// and group are cut to 40 characters.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ExameCsv,
    ::testing::Values(
        CasoCsv{"ponto_e_virgula_lf", B("Ana;1;Turma A\nBeto;2;Turma B\n"), {}, {}, false, false, false,
                {"Ana|1|Turma A", "Beto|2|Turma B"}, "semicolon", 2},
        CasoCsv{"virgula_crlf", B("Ana,1,Turma A\r\nBeto,2,Turma B"), {}, {}, false, false, false,
                {"Ana|1|Turma A", "Beto|2|Turma B"}, "comma", 2},
        CasoCsv{"cr_sozinho_e_misto", B("Ana;1;A\rBeto,2,B\r\n"), {}, {}, false, false, false,
                {"Ana|1|A", "Beto|2|B"}, "semicolon", 2},
        CasoCsv{"bom_e_utf8", B("\xEF\xBB\xBF" "Jo\xC3\xA3o;1;Ci\xC3\xAAncias\n"), {}, {}, false, false, false,
                {"Jo\xC3\xA3o|1|Ci\xC3\xAAncias"}, "semicolon", 1},
        CasoCsv{"um_byte_fora_do_utf8_vale_para_o_arquivo", B("Jo\xC3\xA3o;1;A\nZ\xE9lia;2;A\n"), {}, {}, false, false,
                false, {"Jo\xC3\x83\xC2\xA3o|1|A", "Z\xC3\xA9lia|2|A"}, "semicolon", 2},
        CasoCsv{"windows_1252", B("Jos\xE9;1;S\xE9rie \x80\n"), {}, {}, false, false, false,
                {"Jos\xC3\xA9|1|S\xC3\xA9rie \xE2\x82\xAC"}, "semicolon", 1},
        CasoCsv{"utf8_valido", B("Jos\xC3\xA9;1;A\n"), {}, {}, false, false, false, {"Jos\xC3\xA9|1|A"}, "semicolon", 1},
        CasoCsv{"aspas_com_separador", B("\"Silva, Ana\",1,A\n\"B;e\";2;\"G \"\"x\"\"\"\n"), {}, {}, false, false, false,
                {"Silva, Ana|1|A", "B;e|2|G \"x\""}, "comma", 2},
        CasoCsv{"texto_apos_aspas_fica_no_campo", B("\"Ana\" Maria;1;A\n"), {}, {}, false, false, false,
                {"Ana Maria|1|A"}, "semicolon", 1},
        CasoCsv{"aspas_no_meio_sao_texto", B("An\"a;1;A\n"), {}, {}, false, false, false, {"An\"a|1|A"}, "semicolon", 1},
        CasoCsv{"aspas_sem_fim_vai_ao_fim_da_linha", B("\"Ana;1;A\nBeto;2;B\n"), {},
                {"Linha 1: campos ausentes/vazios ou separador inválido (use ; ou ,)."}, true, false, false,
                {"Beto|2|B"}, "semicolon", 2},
        CasoCsv{"linha_em_branco_no_meio", B("Ana;1;A\n   \nBeto;2;B\n"), {}, {"Linha 2: vazia."}, true, false, false,
                {"Ana|1|A", "Beto|2|B"}, "semicolon", 3},
        CasoCsv{"quebra_final_nao_conta_mas_duas_sim", B("Ana;1;A\n\n"), {}, {"Linha 2: vazia."}, true, false, false,
                {"Ana|1|A"}, "semicolon", 2},
        CasoCsv{"arquivo_vazio", B(""), {}, {"Linha 1: vazia."}, true, false, false, {}, "unknown", 1},
        CasoCsv{"so_bom", B("\xEF\xBB\xBF"), {}, {"Linha 1: vazia."}, true, false, false, {}, "unknown", 1},
        CasoCsv{"campo_vazio_e_poucos_campos", B("Ana;;A\nBeto;2\n;3;C\n"), {},
                {"Linha 1: campos ausentes/vazios ou separador inválido (use ; ou ,).",
                 "Linha 2: campos ausentes/vazios ou separador inválido (use ; ou ,).",
                 "Linha 3: campos ausentes/vazios ou separador inválido (use ; ou ,)."},
                true, false, false, {}, "unknown", 3},
        CasoCsv{"campos_extras_ignorados_e_espacos_aparados", B("  Ana  ; 12 ;  A ;x;y\t\n"), {}, {}, false, false, false,
                {"Ana|12|A"}, "semicolon", 1},
        CasoCsv{"doze_e_treze_digitos", B("Ana;123456789012;A\nBeto;1234567890123;A\n"), {},
                {"Linha 2: documento inválido (mais de 12 dígitos)."}, false, true, false, {"Ana|123456789012|A"},
                "semicolon", 2},
        CasoCsv{"sinais_e_letras_no_documento", B("Ana;-12;A\nBeto;+3;A\nCaio;1.2;A\nDani;1 2;A\nEva;12a;A\n"), {},
                {"Linha 1: documento inválido (não contém apenas números).",
                 "Linha 2: documento inválido (não contém apenas números).",
                 "Linha 3: documento inválido (não contém apenas números).",
                 "Linha 4: documento inválido (não contém apenas números).",
                 "Linha 5: documento inválido (não contém apenas números)."},
                false, true, false, {}, "semicolon", 5},
        CasoCsv{"titulo_falha_no_documento", B("Nome;Documento;Grupo\nAna;1;A\n"), {},
                {"Linha 1: documento inválido (não contém apenas números)."}, false, true, false, {"Ana|1|A"},
                "semicolon", 2},
        CasoCsv{"incompleto_e_invalido", B("\nAna;x;A\n"), {},
                {"Linha 1: vazia.", "Linha 2: documento inválido (não contém apenas números)."}, true, true, false, {},
                "semicolon", 2},
        CasoCsv{"documento_repetido_no_arquivo", B("Ana;7;A\nAna B;7;B\n"), {}, {"Linha 2: documento já cadastrado (7)."},
                false, false, true, {"Ana|7|A", "Ana B|7|B"}, "semicolon", 2},
        CasoCsv{"documento_ja_na_votacao", B("Ana;5;Outro grupo\nBeto;6;A\n"), {"5", "9"},
                {"Linha 1: documento já cadastrado (5)."}, false, false, true, {"Ana|5|Outro grupo", "Beto|6|A"},
                "semicolon", 2},
        CasoCsv{"nome_e_grupo_cortados_em_40", B("Nome com mais de quarenta letras para cortar aqui;1;") +
                                                    B("Grupo tamb\xC3\xA9m com mais de quarenta letras inteiras\n"),
                {}, {}, false, false, false,
                {"Nome com mais de quarenta letras para co|1|Grupo tamb\xC3\xA9m com mais de quarenta letras"}, "semicolon",
                1}));

// CortarTexto limits a text to a count of UTF-16 code units. It steps back to the last whole
// character that fits (a letter with its combining marks, or a surrogate pair), and cuts inside a
// character only when that character alone is longer than the limit.
TEST(ImportacaoTexto, CorteNuncaPartePorDentroDeUmCaractere) {
  // 39 units leave room for just one more, so any two-unit character that follows cannot fit.
  const QString base = QString(39, QLatin1Char('a'));
  // "e" plus a combining acute takes 2 units and would end at unit 41, so the pair is dropped and
  // 39 units remain.
  EXPECT_EQ(CortarTexto(base + QStringLiteral("e\u0301xyz"), 40), base) << "letter and its accent go together";
  // A four-byte UTF-8 character becomes two UTF-16 code units, and keeping only the first would
  // leave a lone surrogate.
  EXPECT_EQ(CortarTexto(base + QString::fromUtf8("\xF0\x9F\x98\x80"), 40), base) << "a pair of code units stays whole";
  EXPECT_EQ(CortarTexto(QStringLiteral("curto"), 40), QStringLiteral("curto"));
  // One letter followed by 60 combining marks forms a single 61-unit character, which no cut at 40
  // can keep whole.
  const QString marcas = QStringLiteral("a") + QString(60, QChar(0x0301));
  EXPECT_EQ(CortarTexto(marcas, 40).size(), 40) << "a single character longer than the limit is still cut";
}

TEST(ImportacaoTexto, Utf8EstritoEWindows1252) {
  EXPECT_TRUE(Utf8Valido(QByteArray("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")));
  // Each sequence is tested alone, so any one of them is enough to make a buffer invalid.
  for (const char* ruim : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "\xFF"})
    EXPECT_FALSE(Utf8Valido(QByteArray(ruim))) << ruim;
  // Every byte maps to one character. Bytes Windows-1252 leaves undefined, such as 0x81, keep the
  // same code point instead of being dropped.
  EXPECT_EQ(TextoWindows1252(QByteArray("\x80\x81\x9F\xA0\xFF", 5)), QString::fromUtf16(u"\u20AC\u0081\u0178\u00A0\u00FF"));
}

// ---- SalvarEleitoresGrupos ------------------------------------------------------------------------

class Importacao : public BancoVotacoes {
 protected:
  // The base fixture prepares the database first; v is the election every test imports into.
  void SetUp() override {
    BancoVotacoes::SetUp();
    v = NovaVotacaoDireta(QStringLiteral("Eleição"));
  }
  // "nome|documento|grupo|peso" of every voter of the election, by document.
  QStringList Estado() {
    QStringList r;
    // Rows are sorted by the document as text, so expectations list voters by document, not by
    // order of insertion.
    d->P(QStringLiteral("SELECT e.nome || '|' || e.documento || '|' || g.nome || '|' || g.peso FROM eleitor e "
                        "JOIN grupo g ON g.id_grupo = e.id_grupo WHERE e.id_votacao = :v ORDER BY e.documento"),
         {{QStringLiteral("v"), v}});
    while (!d->Query.Eof()) {
      r << d->Query.Field(0).AsString();
      d->Query.Next();
    }
    d->Query.Close();
    // The count covers groups of every election, so a group created or rolled back anywhere shows
    // up in the comparison.
    r << QStringLiteral("grupos:") + QString::number(Int(QStringLiteral("SELECT COUNT(*) FROM grupo")));
    return r;
  }
  // Builds rows straight from "nome|documento|grupo" strings, skipping ExaminarCsv, so these tests
  // reach the save's own checks.
  static std::vector<TLinhaImportacao> Linhas(std::initializer_list<const char*> l) {
    std::vector<TLinhaImportacao> r;
    for (const char* s : l) {
      const QStringList p = QString::fromUtf8(s).split(QLatin1Char('|'));
      r.push_back({p[0], p[1], p[2]});
    }
    return r;
  }
  qint64 v = 0;
};

TEST_F(Importacao, GruposNovosEExistentesEEleitoresAtualizados) {
  // Two groups differ only in letter case; this one is created first and has weight 3.
  const qint64 antigo = NovoGrupoDireto(v, QStringLiteral("Turma Ç"), 3);
  NovoGrupoDireto(v, QStringLiteral("turma ç"), 5);  // a younger group of the same name
  // A group named "Nova" in another election must not be reused for v.
  const qint64 outra = NovaVotacaoDireta(QStringLiteral("Outra"));
  NovoGrupoDireto(outra, QStringLiteral("Nova"));
  // Document 5 already exists in v, so its row below updates that voter instead of adding one.
  NovoEleitorDireto(v, antigo, QStringLiteral("Velho nome"), QStringLiteral("5"));
  NovoEleitorDireto(outra, NovoGrupoDireto(outra, QStringLiteral("X")), QStringLiteral("Outro"), QStringLiteral("1"));

  const int n = SalvarEleitoresGrupos(
      v, Linhas({"Ana|1|  TURMA ç ", "Novo nome|5|Nova", "Beto|2|nova", "Caio|3|NOVA", "Ana Repetida|1|Nova"}));
  // The return counts rows processed (five), although only four voters result (documents 1, 2, 3
  // and 5).
  EXPECT_EQ(n, 5);
  // Trace: document 1 is inserted, then its repeat moves it to "Nova"; document 5 takes its new
  // name and group. "Nova", "nova" and "NOVA" make one group, spelled as first seen, with weight
  // 1. That gives two old groups in v, two in the other election and one new: five.
  EXPECT_EQ(Estado(), (QStringList{"Ana Repetida|1|Nova|1", "Beto|2|Nova|1", "Caio|3|Nova|1", "Novo nome|5|Nova|1",
                                   "grupos:5"}))
      << "one new group, as first spelled, weight 1; the file's repeated document updates the row it inserted";
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :v"), {{QStringLiteral("v"), v}}), 4);
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE id_votacao = :o"), {{QStringLiteral("o"), outra}}), 1);

  SalvarEleitoresGrupos(v, Linhas({"Dani|4|turma Ç"}));
  // Of the two case-variant groups, the one created first is matched.
  EXPECT_EQ(Int(QStringLiteral("SELECT id_grupo FROM eleitor WHERE documento = '4'")), antigo)
      << "the oldest of the matching groups, keeping its name";
  // The group keeps its stored spelling; the file's "turma Ç" does not rename it.
  EXPECT_EQ(LerGrupo(antigo, v).nome, QStringLiteral("Turma Ç"));
}

TEST_F(Importacao, RecusadaForaDeConfiguracaoOuComLinhaInvalida) {
  // A document over 12 digits refuses the whole batch with ErroRegra, even though the first row is
  // fine.
  EXPECT_THROW(SalvarEleitoresGrupos(v, Linhas({"Ana|1|A", "Beto|1234567890123|A"})), ErroRegra);
  // A group that is blank after trimming is refused too.
  EXPECT_THROW(SalvarEleitoresGrupos(v, Linhas({"Ana|1| "})), ErroRegra);
  // Once the election's status is set to 1, even a valid batch is refused.
  d->E(QStringLiteral("UPDATE votacao SET status = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  EXPECT_THROW(SalvarEleitoresGrupos(v, Linhas({"Ana|1|A"})), ErroRegra);
  // Not even group "A" from the first batch remains.
  EXPECT_EQ(Estado(), QStringList{"grupos:0"});
}

// v starts with one voter (document 9), and the rows make four inserts (1, 2, 3, 4) plus one
// update (9). Threshold n lets n-1 inserts pass, so n from 1 to 4 makes each insert in turn the
// failing one, some after new groups were created.
TEST_F(Importacao, GatilhoQueFalhaNaEnesimaInsercaoNaoDeixaNada) {
  const qint64 g = NovoGrupoDireto(v, QStringLiteral("A"));
  NovoEleitorDireto(v, g, QStringLiteral("Existente"), QStringLiteral("9"));
  const QStringList antes = Estado();
  const auto linhas = Linhas({"Ana|1|A", "Beto|2|B", "Existente novo|9|C", "Caio|3|D", "Dani|4|B"});
  for (int n = 1; n <= 4; ++n) {
    // The temporary trigger is dropped and recreated with the new threshold on each pass.
    d->conec.ExecuteDirect(QStringLiteral("DROP TRIGGER IF EXISTS falha_n"));
    d->conec.ExecuteDirect(QStringLiteral(
        "CREATE TEMP TRIGGER falha_n BEFORE INSERT ON eleitor WHEN (SELECT COUNT(*) FROM eleitor) >= %1 "
        "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END").arg(n));
    EXPECT_THROW(SalvarEleitoresGrupos(v, linhas), ErroBanco) << "insert " << n;
    // The failed save must not leave a transaction open for later calls.
    EXPECT_FALSE(d->Trans.Active());
    // Groups and the update of document 9 made before the failure are rolled back together with
    // the inserts.
    EXPECT_EQ(Estado(), antes) << "insert " << n;
  }
  d->conec.ExecuteDirect(QStringLiteral("DROP TRIGGER falha_n"));
  EXPECT_EQ(SalvarEleitoresGrupos(v, linhas), 5);
  // Five voters (1, 2, 3, 4, 9) plus the group-count line.
  EXPECT_EQ(Estado().size(), 6);
}

// FalharChamadaDoBanco(n) arms a failure at the n-th database call, and 0 disarms it. n grows
// until a run completes, so each call the save makes is failed once.
TEST_F(Importacao, FalhaEmCadaChamadaDoBancoNaoDeixaNada) {
  NovoGrupoDireto(v, QStringLiteral("A"));
  const QStringList antes = Estado();
  const auto linhas = Linhas({"Ana|1|A", "Beto|2|B", "Caio|1|C"});
  int n = 1;
  for (;; ++n) {
    FalharChamadaDoBanco(n);
    bool falhou = false;
    try {
      SalvarEleitoresGrupos(v, linhas);
    } catch (const ErroBanco&) {
      falhou = true;
    }
    // Disarmed before Estado, so the check's own queries are never the ones that fail.
    FalharChamadaDoBanco(0);
    if (!falhou) break;
    EXPECT_EQ(Estado(), antes) << "call " << n;
    ASSERT_LT(n, 100);
  }
  EXPECT_GT(n, 8) << "reads, begin, three preparations, each row and the commit were each made to fail";
  // Document 1 ends as "Caio" in group C because the file repeats it. "A" matched the existing
  // group and B and C are new: three groups.
  EXPECT_EQ(Estado(), (QStringList{"Caio|1|C|1", "Beto|2|B|1", "grupos:3"}));
}

// DocumentosDaVotacao gives only v's documents, and one stored with surrounding spaces comes back
// trimmed, as "2".
TEST_F(Importacao, DocumentosConhecidosSaoTodosDaVotacao) {
  const qint64 a = NovoGrupoDireto(v, QStringLiteral("A"));
  const qint64 b = NovoGrupoDireto(v, QStringLiteral("B"));
  NovoEleitorDireto(v, a, QStringLiteral("Ana"), QStringLiteral("1"));
  NovoEleitorDireto(v, b, QStringLiteral("Beto"), QStringLiteral(" 2 "));
  NovoEleitorDireto(NovaVotacaoDireta(QStringLiteral("Outra")), a, QStringLiteral("X"), QStringLiteral("3"));
  EXPECT_EQ(DocumentosDaVotacao(v), (QSet<QString>{"1", "2"}));
  const TExameCsv r = ExaminarCsv(QByteArray("Beto;2;A\nNovo;3;A\n"), DocumentosDaVotacao(v));
  EXPECT_EQ(r.relatorio, QStringList{QStringLiteral("Linha 1: documento já cadastrado (2).")});
}

// The warning report is written as UTF-8 under PastaDados with the given name: the report lines, a
// blank line, then the note added by LinhasAvisoAtualizacao.
TEST_F(Importacao, RelatoriosNaPastaDeDados) {
  TExameCsv r;
  r.relatorio << QStringLiteral("Linha 1: documento já cadastrado (2).");
  const QString caminho = GravarRelatorioImportacao(QStringLiteral("Aviso_atualizacao.txt"), LinhasAvisoAtualizacao(r));
  ASSERT_FALSE(caminho.isEmpty());
  EXPECT_EQ(caminho, PastaDados + QStringLiteral("Aviso_atualizacao.txt"));
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()),
            QStringLiteral("Linha 1: documento já cadastrado (2).\n\n"
                           "Obs: Os eleitores acima já estão cadastrados e terão nome e grupo atualizados.\n"));
  f.close();
  // A folder where the file should be: nothing written, no path, the reason in Portuguese.
  QDir(PastaDados).mkdir(QStringLiteral("Erros_importacao.txt"));
  QString motivo;
  // The reason comes back through the optional last argument.
  EXPECT_TRUE(GravarRelatorioImportacao(QStringLiteral("Erros_importacao.txt"), {QStringLiteral("x")}, &motivo).isEmpty());
  EXPECT_EQ(motivo, QStringLiteral("Motivo: já existe uma pasta com esse nome"));
  // The pattern also catches any temporary file named after the report; only the folder may be
  // there.
  EXPECT_EQ(QDir(PastaDados).entryList({QStringLiteral("Erros_importacao.txt*")}, QDir::AllEntries | QDir::Hidden),
            QStringList{QStringLiteral("Erros_importacao.txt")});
}

// The reports hold voters' names and documents: under the usual umask they are the owner's alone, also
// when an older report readable by others was there, and the logo likewise.
TEST_F(Importacao, ArquivosDaPastaDeDadosSoDoDono) {
  // Under umask 022 a new file would get 0644, so the 0600 checked below shows the writer sets the
  // mode itself.
  const mode_t mascara = ::umask(022);
  {
    // An older report, readable by group and others, is left in place to be overwritten.
    QFile velho(PastaDados + QStringLiteral("Erros_importacao.txt"));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("antigo");
    velho.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
  }
  const QStringList arquivos{
      GravarRelatorioImportacao(QStringLiteral("Aviso_atualizacao.txt"), {QStringLiteral("Nome: Ana | Documento: 1")}),
      GravarRelatorioImportacao(QStringLiteral("Erros_importacao.txt"), {QStringLiteral("Linha 1: documento inválido")})};
  ::umask(mascara);
  for (const QString& a : arquivos) {
    ASSERT_FALSE(a.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0) << qPrintable(a);
    // Masking with 07777 also requires the setuid, setgid and sticky bits to be clear.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << qPrintable(a);
  }
}

}  // namespace
