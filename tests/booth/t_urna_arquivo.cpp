// The booth session file: written through the settings writer while a voter is in a session, found
// at the next opening when a session was cut short.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/uini.h"
#include "core/upontos.h"
#include "t_urna_apoio.h"

using namespace urna_teste;

namespace {

// The notice the operator's status must show when an interrupted session is found.
const QString kAviso = QStringLiteral(
    "Atenção: foi detectada uma sessão anterior interrompida.\r\nA urna foi reiniciada com segurança.");

void Escrever(const QString& caminho, const QByteArray& texto) {
  QFile f(caminho);
  // A failed ASSERT here leaves only this helper. The test goes on and its later checks fail in
  // its place.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto);
}

struct CasoArquivo {
  const char* nome;
  const char* conteudo;  // @V = this election's id, @O = another election's; empty: no file
  bool tmp;              // a left-over ".tmp" too
  bool interrompida;     // reported on this booth
  bool outraVotacao;     // logged under the other election
};

}  // namespace

class UrnaArquivo : public Urna, public ::testing::WithParamInterface<CasoArquivo> {};

TEST_P(UrnaArquivo, VerificacaoNaAbertura) {
  const CasoArquivo& c = GetParam();
  const QString caminho = CaminhoEstadoUrna();
  // The fixture inserts a single election, so idv + 100 stands for an election that has no row of
  // its own.
  const qint64 outra = idv + 100;
  // An empty conteudo means no file is written. @V and @O are replaced with the two ids before
  // writing.
  if (*c.conteudo)
    Escrever(caminho, QString::fromLatin1(c.conteudo).replace(QStringLiteral("@V"), QString::number(idv)).replace(QStringLiteral("@O"), QString::number(outra)).toUtf8());
  if (c.tmp) Escrever(caminho + QStringLiteral(".tmp"), "[urna]\nestado=em_sessao\n");
  AbrirUrna();
  // In every case, both the state file and the ".tmp" file are gone once the booth opens.
  EXPECT_FALSE(QFile::exists(caminho));
  EXPECT_FALSE(QFile::exists(caminho + QStringLiteral(".tmp")));
  const QStringList daqui = LogUrna().filter(QStringLiteral("interrompida"));
  if (c.interrompida) {
    ASSERT_EQ(daqui.size(), 1);
    EXPECT_EQ(daqui.front(), QStringLiteral("urna.sessao.suspender | interrompida sessao=abc-123"));
    // The notice stays after the return to waiting that follows the check.
    EXPECT_EQ(op.status, kAviso);
    EXPECT_GE(op.mostrar, 1);
    // After the check, the booth is back in state 0.
    EXPECT_EQ(ctrl->Estado(), 0);
  } else {
    EXPECT_TRUE(daqui.isEmpty());
    EXPECT_NE(op.status, kAviso);
  }
  // Counts the report lines logged under the other election. Only the outraVotacao case expects
  // one.
  const qint64 linhasOutra = Int(QStringLiteral("SELECT COUNT(*) FROM log_local WHERE id_origem = :o AND "
                                                "evento_tecnico LIKE '%interrompida sessao=abc-123'"),
                                 {{QStringLiteral("o"), outra}});
  EXPECT_EQ(linhasOutra, c.outraVotacao ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, UrnaArquivo,
    ::testing::Values(
        CasoArquivo{"emSessao", "[urna]\nversao=1\nestado=em_sessao\nid_votacao=@V\nsessao_id=abc-123\n", false, true, false},
        CasoArquivo{"maiusculasEBrancos", "[urna]\nestado=  EM_SESSAO  \nid_votacao=@V\nsessao_id=abc-123\n", false, true, false},
        CasoArquivo{"semIdVotacao", "[urna]\nestado=em_sessao\nsessao_id=abc-123\n", false, true, false},
        CasoArquivo{"outraVotacao", "[urna]\nestado=em_sessao\nid_votacao=@O\nsessao_id=abc-123\n", false, false, true},
        CasoArquivo{"outroEstado", "[urna]\nestado=livre\nid_votacao=@V\nsessao_id=abc-123\n", false, false, false},
        CasoArquivo{"comTmpQueSobrou", "[urna]\nestado=em_sessao\nid_votacao=@V\nsessao_id=abc-123\n", true, true, false},
        CasoArquivo{"soOTmpQueSobrou", "", true, false, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// A refused release with no voter keeps the notice. A real release followed by a suspension
// replaces it with "Aguardando documento.".
TEST_F(Urna, AvisoDeInterrupcaoFicaAteALiberacaoSeguinte) {
  Escrever(CaminhoEstadoUrna(), QStringLiteral("[urna]\nestado=em_sessao\nid_votacao=@V\nsessao_id=abc-123\n").replace(QStringLiteral("@V"), QString::number(idv)).toUtf8());
  AbrirUrna(true);
  EXPECT_EQ(op.status, kAviso);
  ctrl->LiberarEleitor();  // refused: no voter
  EXPECT_EQ(op.status, kAviso);
  Liberar(eleitor1);
  ctrl->SuspenderSessao();
  EXPECT_EQ(op.status, QStringLiteral("Aguardando documento."));
}

TEST_F(Urna, ArquivoDaSessaoAcompanhaOVotoEDesapareceNoFim) {
  AbrirUrna(true);
  Liberar(eleitor1);
  const QString caminho = CaminhoEstadoUrna();
  ASSERT_TRUE(QFile::exists(caminho));
  QFile f(caminho);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList chaves;
  // The keys are collected in file order, so the comparison below also checks that order.
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.contains('=')) chaves << QString::fromUtf8(l.left(l.indexOf('=')));
  EXPECT_EQ(chaves, (QStringList{QStringLiteral("versao"), QStringLiteral("estado"), QStringLiteral("id_votacao"),
                                 QStringLiteral("sessao_id"), QStringLiteral("idx_cargo"), QStringLiteral("idx_slot"),
                                 QStringLiteral("identifica_eleitor"), QStringLiteral("modo_teste"),
                                 QStringLiteral("data_hora")}));
  auto valor = [&](const char* chave) {
    return LerValorArquivoIni(caminho, QStringLiteral("urna"), QString::fromLatin1(chave), QString());
  };
  EXPECT_EQ(valor("sessao_id"), ctrl->SessaoId());
  // The session id is 36 characters long and equals the one the controller reports.
  EXPECT_EQ(valor("sessao_id").size(), 36);
  EXPECT_EQ(valor("id_votacao"), QString::number(idv));
  Votar(QStringLiteral("10"));
  // After the first of A's three votes, idx_slot reads 2. After all three, idx_cargo reads 1. B's
  // single vote ends the ballot and removes the file.
  EXPECT_EQ(valor("idx_slot"), QStringLiteral("2"));
  Votar(QStringLiteral("20"));
  Votar(QStringLiteral("30"));
  EXPECT_EQ(valor("idx_cargo"), QStringLiteral("1"));
  Votar(QStringLiteral("11"));
  EXPECT_FALSE(QFile::exists(caminho));
}

TEST_F(Urna, ArquivoSubstituidoPorRenomeacaoNuncaApagadoAntes) {
  AbrirUrna();
  ctrl->LiberarEleitor();
  const QString caminho = CaminhoEstadoUrna();
  // At the moment of the rename the old file is still there, next to the complete new one.
  int vistos = 0;
  // The hook fires at "ini.antes_de_renomear". It checks that the old file still exists and that
  // exactly one ".crv-*.tmp" file holds the complete new content.
  DefinirGanchoPonto([&](const char* p) {
    if (std::string(p) != "ini.antes_de_renomear") return;
    ++vistos;
    EXPECT_TRUE(QFile::exists(caminho));
    const QDir pasta = QFileInfo(caminho).dir();
    const QStringList temporarios = pasta.entryList({QStringLiteral(".crv-*.tmp")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(temporarios.size(), 1);
    QFile tmp(pasta.filePath(temporarios[0]));
    ASSERT_TRUE(tmp.open(QIODevice::ReadOnly));
    const QByteArray novo = tmp.readAll();
    EXPECT_TRUE(novo.contains("estado=em_sessao"));
    EXPECT_TRUE(novo.contains("data_hora="));
  });
  Votar(QStringLiteral("10"));
  DefinirGanchoPonto(nullptr);
  EXPECT_EQ(vistos, 1);
  // No ".crv-" temporary file remains after the write.
  EXPECT_TRUE(QFileInfo(caminho).dir().entryList({QStringLiteral(".crv-*")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(Urna, PastaSemEscritaNaoParaASessao) {
  AbrirUrna();
  const QString salva = PastaDados;
  const QString arquivo = apoio::NovaPasta(QStringLiteral("naopasta")) + QStringLiteral("/arquivo");
  Escrever(arquivo, "x");
  // Any write under this folder fails, because a plain file stands where a folder is expected.
  PastaDados = arquivo + QStringLiteral("/");  // a path below a plain file
  ctrl->LiberarEleitor();
  Votar(QStringLiteral("10"));
  Votar(QStringLiteral("20"));
  Votar(QStringLiteral("30"));
  Votar(QStringLiteral("11"));
  // The second release is followed at once by a suspension, so it adds no votes.
  ctrl->LiberarEleitor();
  ctrl->SuspenderSessao();
  // The folder is restored before the checks, so a failed check does not leave it changed for
  // later tests.
  PastaDados = salva;
  EXPECT_EQ(Votos(), 4);  // the votes of the session, none of the mistaken release
  EXPECT_EQ(ctrl->Estado(), 0);
}

TEST_F(Urna, EncerrarConsomeOArquivoDaPropriaVotacao) {
  Escrever(CaminhoEstadoUrna(), QStringLiteral("[urna]\nestado=em_sessao\nid_votacao=@V\nsessao_id=abc-123\n").replace(QStringLiteral("@V"), QString::number(idv)).toUtf8());
  // The answer to the confirmation dialog is queued before the call asks for it.
  dialogos.respostas = {1};
  EXPECT_TRUE(EncerrarVotacaoDaUrna(idv, false));
  EXPECT_FALSE(QFile::exists(CaminhoEstadoUrna()));
  EXPECT_EQ(LogUrna().filter(QStringLiteral("interrompida sessao=abc-123")).size(), 1);
}
