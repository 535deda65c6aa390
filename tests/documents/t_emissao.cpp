// Emission of the documents with fake dialogs, a fake opener and stand-in builders over a fresh
// encrypted database: file names, cancel, failures shown once, safe writing, refusals and batches.
#include <gtest/gtest.h>

#include "core/uapuracao.h"
#include "core/ucontexto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/udat.h"
#include "core/ulog.h"
#include "core/uqrcode.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/ugravacao.h"
#include "documents/uimpressaociranduvel.h"
#include "ferramentas.h"
#include "support/abridor_falso.h"
#include "support/apoio.h"
#include "support/banco_teste.h"
#include "support/usuario_comum.h"

namespace {

// Save and folder choices: answers from a queue ("" = cancel); every question is recorded.
class DialogosFalsos : public IDialogosDocumentos {
 public:
  // One question put to the fake dialogs. pasta marks a folder choice, which records -1 as its
  // format and empty kind and detail.
  struct Pedido {
    QString titulo, tipo, detalhe;
    int formato = -1;
    bool pasta = false;
    // Builds the name a real save dialog would propose from the same four values, so tests compare
    // file names without a dialog.
    QString NomeProposto() const { return MontarNomeDocumento(tipo, titulo, detalhe, formato); }
  };
  std::vector<Pedido> pedidos;
  std::vector<QString> respostas;
  QString pastaResposta;  // when set: every save goes into this folder under the proposed name

  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    // The question is recorded before it is answered, so a cancelled save still counts as one
    // request.
    pedidos.push_back({titulo, tipo, detalhe, formato, false});
    // A set folder answer takes precedence over the answer queue and never cancels.
    if (!pastaResposta.isEmpty()) {
      arquivo = pastaResposta + QLatin1Char('/') + pedidos.back().NomeProposto();
      return true;
    }
    return Responder(arquivo);
  }
  bool EscolherPastaSaida(const QString& titulo, QString& pasta) override {
    pedidos.push_back({titulo, QString(), QString(), -1, true});
    return Responder(pasta);
  }

 private:
  // Takes the next answer from the front of the queue. An empty queue cancels and leaves saida
  // untouched. An empty string is handed out but also cancels. With respostas {"", "/a"}, the
  // first question cancels and the second gets "/a".
  bool Responder(QString& saida) {
    if (respostas.empty()) return false;
    saida = respostas.front();
    respostas.erase(respostas.begin());
    return !saida.isEmpty();
  }
};

// Builds the smallest document a builder could return: one page, 210×297 when Formato is 0 and
// 30×30 for any other value, one text, and a 100×100 picture at (10, 30) only when bytes are
// given. The title ends with the election title, so tests can see which options reached the
// builder.
TDocumentoPtr DocumentoPequeno(const TOpcoesImpressao& op, const QByteArray& imagem = QByteArray()) {
  auto d = std::make_unique<TDocumentoRelatorio>();
  d->Titulo = QStringLiteral("Ciranduvel – Teste – ") + op.TituloVotacao;
  TPagina* p = op.Formato == 0 ? d->AdicionarPagina(210, 297, 0) : d->AdicionarPagina(30, 30, 0);
  AdicionarTexto(p, QStringLiteral("Arial"), 10, 10, 0, QStringLiteral("conteúdo novo"), 10, false, 0, 0, false);
  if (!imagem.isEmpty()) {
    auto* e = p->Novo<TElementoImagem>();
    e->X = 10;
    e->Y = 30;
    e->Largura = e->Altura = 100;
    e->Imagem = imagem;
  }
  return d;
}

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look the
// same here.
QByteArray Ler(const QString& arq) {
  QFile f(arq);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escrever(const QString& arq, const QByteArray& b) {
  QFile f(arq);
  // A failed open ends only this helper; the test goes on, and its own checks report the missing
  // content.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(b);
}

class Emissao : public ::testing::Test {
 protected:
  void SetUp() override {
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    dialogos.d.linhas.clear();
    DefinirDialogosDocumentos(&falsos);
    // Records the local path of each URL the emission asks to open and answers with abrirOk, so no
    // desktop program starts.
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toLocalFile();
      return abrirOk;
    });
    // Every builder call is recorded. semDocumento makes the builder return no document; otherwise
    // it returns DocumentoPequeno, carrying imagemDoDocumento when that is set.
    DefinirGeradorDeTeste([this](const TChamadaGerador& c, TOpcoesImpressao& op) -> TDocumentoPtr {
      chamadas.push_back(c);
      if (semDocumento) return nullptr;
      return DocumentoPequeno(op, imagemDoDocumento);
    });
    pasta = apoio::NovaPasta(QStringLiteral("saida"));
    // Institution and system line are global, so they are cleared to keep one test's values out of
    // the next.
    InstituicaoAtual.clear();
    LinhaSistemaAtual.clear();
  }
  void TearDown() override {
    // Injected database and rename failures are switched off first, so they cannot leak into the
    // next test.
    FalharChamadaDoBanco(0);
    FalharRenomeacoesDaEmissao({});
    DefinirGeradorDeTeste({});
    DefinirAbridorUrl({});
    // Hooks are removed before the module is deleted, in the reverse order of SetUp.
    DefinirDialogosDocumentos(nullptr);
    InstituicaoAtual.clear();
    delete d;
    Dtm = nullptr;
  }

  qint64 NovaVotacao(const QString& titulo, int status = 0) {
    // A per-process counter keeps uuids unique when several elections share a title.
    static int n = 0;
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor) VALUES (:u, :t, :s, :c)"),
         {{QStringLiteral("u"), QStringLiteral("u-%1").arg(++n)},
          {QStringLiteral("t"), titulo},
          {QStringLiteral("s"), status},
          {QStringLiteral("c"), 0x336699}});
    return d->Query.UltimoIdInserido();
  }
  // qtdeWin is a QVariant so that a test can store NULL as well as a number.
  qint64 NovoCargo(qint64 v, const QString& nome, int ordem, const QVariant& qtdeWin = 1) {
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                        "repetir) VALUES (:v, :n, 2, :w, 1, :o, 0)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("w"), qtdeWin}, {QStringLiteral("o"), ordem}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoConcorrente(qint64 c, const QString& numero, const QString& nome = QStringLiteral("Fulano")) {
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome) VALUES (:c, :n, :m)"),
         {{QStringLiteral("c"), c}, {QStringLiteral("n"), numero.isNull() ? QVariant() : QVariant(numero)},
          {QStringLiteral("m"), nome}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoGrupo(qint64 v, const QString& nome, int peso = 1) {
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, :p)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("p"), peso}});
    return d->Query.UltimoIdInserido();
  }
  // Inserts the same vote vezes times, so 0 inserts nothing. A k of 0 or below stores a NULL
  // candidate, as blank and null votes have.
  void Votar(qint64 v, qint64 g, qint64 c, qint64 k, const QString& tipo = QStringLiteral("valido"), int vezes = 1) {
    for (int i = 0; i < vezes; ++i)
      d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                          "VALUES (:v, :g, :c, :k, 1, :t)"),
           {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c},
            {QStringLiteral("k"), k > 0 ? QVariant(k) : QVariant()}, {QStringLiteral("t"), tipo}});
  }
  // Hidden files are listed too, so a leftover temporary such as ".crv-….tmp" would show up; names
  // are sorted.
  QStringList Arquivos(const QString& p) const { return QDir(p).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
  // A fixed colour lets tests check that the emission keeps the colour it was given.
  TOpcoesImpressao Opcoes() const {
    TOpcoesImpressao o;
    o.Cor = 0x336699;
    return o;
  }

  TDtm* d = nullptr;
  apoio::DialogosNoTeste dialogos;
  DialogosFalsos falsos;
  QStringList abertos;
  bool abrirOk = true;
  bool semDocumento = false;
  QByteArray imagemDoDocumento;
  std::vector<TChamadaGerador> chamadas;
  QString pasta;
};

}  // namespace

TEST_F(Emissao, NomesPropostosDosDocumentosDeUmArquivo) {
  // A title of blanks counts as no title: the expected names below fall back to "Votação" or drop
  // the title part.
  const qint64 semTitulo = NovaVotacao(QStringLiteral("  "));
  const qint64 v = NovaVotacao(QStringLiteral("Grêmio 2025"));
  const qint64 cargo = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 grupo = NovoGrupo(v, QStringLiteral("Turma A"));
  // An empty grid, passed by address; a null grid is tried at the end and yields no document.
  const TTabelaTextos grade;
  struct Caso {
    const char* nome;
    std::function<TResultadoEmissao(TOpcoesImpressao&)> emitir;
    QString esperado;
  };
  const Caso casos[] = {
      {"zero report, no title", [&](TOpcoesImpressao& o) { return EmitirZeressima(semTitulo, 0, o); },
       QStringLiteral("CRV_Zeressima_Votação.pdf")},
      {"results, no title: no middle part",
       [&](TOpcoesImpressao& o) { return EmitirResultadoPorCargo(semTitulo, cargo, 0, o, &grade, false, false); },
       QStringLiteral("CRV_Resultado_Presidente.pdf")},
      {"story, no title", [&](TOpcoesImpressao& o) { return EmitirStory(semTitulo, o); },
       QStringLiteral("CRV_Redes_Story.png")},
      {"feed post, no title", [&](TOpcoesImpressao& o) { return EmitirPostagem(semTitulo, o); },
       QStringLiteral("CRV_Redes_Postagem.png")},
      {"voter list, all groups", [&](TOpcoesImpressao& o) { return EmitirListaEleitores(v, 0, 0, o); },
       QStringLiteral("CRV_ListaEleitores__Grêmio_2025_TodosGrupos.pdf")},
      {"voter list, one group", [&](TOpcoesImpressao& o) { return EmitirListaEleitores(v, grupo, 0, o); },
       QStringLiteral("CRV_ListaEleitores__Grêmio_2025_Turma_A.pdf")},
      {"voter cards without institution", [&](TOpcoesImpressao& o) { return EmitirTitulosEleitor(v, 0, 0, o); },
       QStringLiteral("CRV_Titulos__TodosGrupos.pdf")},
      {"candidate list, all positions", [&](TOpcoesImpressao& o) { return EmitirListaConcorrentes(v, 0, 0, o); },
       QStringLiteral("CRV_Concorrentes_Grêmio_2025.pdf")},
      {"candidate list, one position", [&](TOpcoesImpressao& o) { return EmitirListaConcorrentes(v, cargo, 0, o); },
       QStringLiteral("CRV_Concorrentes_Grêmio_2025_Presidente.pdf")},
      {"attendance list: kind cut to 16", [&](TOpcoesImpressao& o) { return EmitirListaComparecimento(v, 0, o); },
       QStringLiteral("CRV_ListaComparecime_Grêmio_2025.pdf")},
      {"minutes", [&](TOpcoesImpressao& o) { return EmitirAtaFinalizacao(v, 0, o); },
       QStringLiteral("CRV_AtaFinalização_Grêmio_2025.pdf")},
      {"poster", [&](TOpcoesImpressao& o) { return EmitirCartaz(v, 0, o); }, QStringLiteral("CRV_Cartaz_Grêmio_2025.pdf")},
      {"blank list", [&](TOpcoesImpressao& o) { return EmitirListaEmBranco(v, 0, o); },
       QStringLiteral("CRV_ListaEmBranco_Grêmio_2025.pdf")},
      {"notice", [&](TOpcoesImpressao& o) { return EmitirEditalConvocacao(v, 0, o); },
       QStringLiteral("CRV_EditalConvocacao_Grêmio_2025.pdf")},
      {"checklist", [&](TOpcoesImpressao& o) { return EmitirChecklist(v, 0, o); },
       QStringLiteral("CRV_CheckList_Grêmio_2025.pdf")},
      {"booth sign", [&](TOpcoesImpressao& o) { return EmitirCabine(v, 0, o); }, QStringLiteral("CRV_Cabine_Grêmio_2025.pdf")},
  };
  // Each case runs with an empty answer queue, so the save question is cancelled and only the
  // proposed name is checked.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    falsos.pedidos.clear();
    TOpcoesImpressao o = Opcoes();
    // An empty queue answers the one question with a cancel, so nothing is written or opened.
    EXPECT_EQ(c.emitir(o), TResultadoEmissao::Cancelada);
    ASSERT_EQ(falsos.pedidos.size(), 1u);
    EXPECT_EQ(falsos.pedidos[0].NomeProposto(), c.esperado);
  }
  InstituicaoAtual = QStringLiteral("Escola Municipal");
  falsos.pedidos.clear();
  TOpcoesImpressao o = Opcoes();
  EmitirTitulosEleitor(v, grupo, 0, o);
  ASSERT_EQ(falsos.pedidos.size(), 1u);
  EXPECT_EQ(falsos.pedidos[0].NomeProposto(), QStringLiteral("CRV_Titulos__Escola_Municipal_Turma_A.pdf"));
  // The emission sets the page orientation even when the save is cancelled: 0 for voter cards, 1
  // for the poster.
  EXPECT_EQ(o.Orientacao, 0);
  TOpcoesImpressao oc = Opcoes();
  EmitirCartaz(v, 0, oc);
  EXPECT_EQ(oc.Orientacao, 1);
  // No grid: nothing at all.
  TOpcoesImpressao og = Opcoes();
  falsos.pedidos.clear();
  // Without a grid the emission stops before any question, message or opening.
  EXPECT_EQ(EmitirResultadoPorCargo(v, cargo, 0, og, nullptr, false, false), TResultadoEmissao::SemDocumento);
  EXPECT_TRUE(falsos.pedidos.empty());
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
  EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(Emissao, ConcluidaGravaSubstituiOAntigoEAbre) {
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  const QString arq = pasta + QStringLiteral("/edital.pdf");
  // An older file already holds the name; the emission must replace it.
  Escrever(arq, "antigo");
  falsos.respostas = {arq};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirEditalConvocacao(v, 0, o), TResultadoEmissao::Concluida);
  EXPECT_TRUE(Ler(arq).startsWith("%PDF"));
  EXPECT_EQ(abertos, QStringList{arq});
  // Only the final name is in the folder: the new PDF replaced the old file and left no other
  // entry.
  EXPECT_EQ(Arquivos(pasta), QStringList{QStringLiteral("edital.pdf")});  // no temporary left behind
  EXPECT_EQ(o.TituloVotacao, QStringLiteral("Conselho"));
  EXPECT_TRUE(o.UsarCorVotacao);
  EXPECT_EQ(o.Cor, 0x336699);
  // Read back only where pdftotext is installed; the other checks run without it.
  if (ferramentas::Tem(QStringLiteral("pdftotext"))) {
    EXPECT_TRUE(ferramentas::TextoPdf(arq).contains(QStringLiteral("conteúdo novo")));
  }
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
}

TEST_F(Emissao, CancelarNaoGravaNaoAbreNaoMostra) {
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  const qint64 c = NovoCargo(v, QStringLiteral("Diretor"), 1);
  NovoConcorrente(c, QStringLiteral("10"));
  // Checklist, story, two folder emissions and participants each reach their question and get a
  // cancel.
  const std::function<TResultadoEmissao(TOpcoesImpressao&)> emissoes[] = {
      [&](TOpcoesImpressao& o) { return EmitirChecklist(v, 0, o); },
      [&](TOpcoesImpressao& o) { return EmitirStory(v, o); },
      [&](TOpcoesImpressao& o) { return EmitirPostagensConcorrentes(v, 0, o); },
      [&](TOpcoesImpressao& o) { return EmitirPostagensVencedores(v, 0, o, false); },
      [&](TOpcoesImpressao& o) { return EmitirParticipantes(v, 0, o); },
  };
  for (const auto& e : emissoes) {
    TOpcoesImpressao o = Opcoes();
    EXPECT_EQ(e(o), TResultadoEmissao::Cancelada);
  }
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_TRUE(Arquivos(pasta).isEmpty());
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
  // Without any dialogs installed every choice is a cancel.
  DefinirDialogosDocumentos(nullptr);
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirChecklist(v, 0, o), TResultadoEmissao::Cancelada);
}

TEST_F(Emissao, ConstrutorSemDocumentoParaQuietamente) {
  semDocumento = true;  // a builder that gives no document
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  TOpcoesImpressao o = Opcoes();
  // The builder runs first, so a missing document ends the emission quietly before any question.
  EXPECT_EQ(EmitirChecklist(v, 0, o), TResultadoEmissao::SemDocumento);
  EXPECT_TRUE(falsos.pedidos.empty());  // the builder runs before the dialog
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
}

TEST_F(Emissao, FalhaDeGravacaoMostraUmaVezEGuardaOAntigo) {
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  // A regular file; a path that goes on below it cannot be created.
  const QString arquivo = pasta + QStringLiteral("/nao_sou_pasta");
  Escrever(arquivo, "antigo");
  const QString fifo = pasta + QStringLiteral("/fila.pdf");
  // A named pipe is a name that exists but is not a regular file, so writing over it must be
  // refused.
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString subpasta = pasta + QStringLiteral("/sub.pdf");
  // A folder named like a PDF is another target that is not a regular file.
  ASSERT_TRUE(QDir().mkpath(subpasta));
  // Each with its reason in Portuguese, never the system's English text.
  const std::pair<QString, QString> casos[] = {
      {arquivo + QStringLiteral("/doc.pdf"), QStringLiteral("Motivo: o caminho passa por um arquivo que não é uma pasta")},
      {fifo, QStringLiteral("Motivo: o destino existe e não é um arquivo comum")},
      {subpasta, QStringLiteral("Motivo: o destino existe e não é um arquivo comum")},
  };
  // Each case must give exactly one error box carrying the title, the path chosen and its reason.
  for (const auto& [alvo, motivo] : casos) {
    SCOPED_TRACE(alvo.toStdString());
    dialogos.d.linhas.clear();
    falsos.respostas = {alvo};
    TOpcoesImpressao o = Opcoes();
    EXPECT_EQ(EmitirChecklist(v, 0, o), TResultadoEmissao::Falhou);
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
    EXPECT_EQ(dialogos.d.linhas.size(), 1u);
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Não foi possível gravar o arquivo")));
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), alvo));
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), motivo));
  }
  // After all three cases, the file, the pipe and the folder are as they were.
  EXPECT_EQ(Ler(arquivo), QByteArray("antigo"));
  struct stat st {};
  ASSERT_EQ(::stat(fifo.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_TRUE(QFileInfo(subpasta).isDir());
  EXPECT_TRUE(abertos.isEmpty());
  const QStringList log = apoio::LinhasDoLog();
  EXPECT_TRUE(log.join(QLatin1Char('\n')).contains(QStringLiteral("documento.emissao_falha"))) << log.join('\n').toStdString();
}

// A document the user names: a read-only file is refused and left as it was; a name that is a link to
// the user's file elsewhere has that file written, the link staying a link.
TEST_F(Emissao, DocumentoSomenteLeituraRecusadoELinkGravaODestino) {
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  const QString leitura = pasta + QStringLiteral("/checklist.pdf");
  Escrever(leitura, "do usuário");
  // Owner-read only, so the emission must refuse the file instead of writing over it.
  ASSERT_TRUE(QFile::setPermissions(leitura, QFileDevice::ReadOwner));
  falsos.respostas = {leitura};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirChecklist(v, 0, o), TResultadoEmissao::Falhou);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), leitura));
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Motivo: o arquivo é somente para leitura")));
  EXPECT_EQ(Ler(leitura), QByteArray("do usuário"));
  EXPECT_EQ(Arquivos(pasta), QStringList{QStringLiteral("checklist.pdf")});
  EXPECT_TRUE(abertos.isEmpty());

  const QString documentos = apoio::NovaPasta(QStringLiteral("documentos"));
  const QString original = documentos + QStringLiteral("/Edital da escola.pdf");
  Escrever(original, "antigo");
  const QString atalho = pasta + QStringLiteral("/edital.pdf");
  // An absolute link from the output folder to the user's file elsewhere.
  ASSERT_EQ(::symlink(QFile::encodeName(original).constData(), QFile::encodeName(atalho).constData()), 0);
  dialogos.d.linhas.clear();
  falsos.respostas = {atalho};
  TOpcoesImpressao o2 = Opcoes();
  EXPECT_EQ(EmitirEditalConvocacao(v, 0, o2), TResultadoEmissao::Concluida);
  EXPECT_TRUE(QFileInfo(atalho).isSymLink());
  // The link's target received the PDF, while the link itself stays a link.
  EXPECT_TRUE(Ler(original).startsWith("%PDF"));
  EXPECT_EQ(Arquivos(documentos), QStringList{QStringLiteral("Edital da escola.pdf")});
  // The output folder still holds exactly the refused file and the link, with no temporary left in
  // it.
  EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral("checklist.pdf"), QStringLiteral("edital.pdf")}));
  EXPECT_EQ(dialogos.d.linhas.size(), 0u);
}

TEST_F(Emissao, DiscoCheioNaoDeixaArquivoParcial) {
  // Mounting needs privileges the test may not have; the test is skipped instead of failed when
  // the mount is refused.
  const QString ponto = apoio::NovaPasta(QStringLiteral("tmpfs"));
  if (::mount("tmpfs", ponto.toLocal8Bit().constData(), "tmpfs", 0, "size=128k") != 0)
    GTEST_SKIP() << "could not mount a small tmpfs here";
  // Detaches the mount when the test ends, even when a failed ASSERT returns early.
  struct Desmontar {
    QString p;
    ~Desmontar() { ::umount2(p.toLocal8Bit().constData(), MNT_DETACH); }
  } desmontar{ponto};
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  const QString antigo = ponto + QStringLiteral("/checklist.pdf");
  // The old file takes 20 KiB of the 128 KiB disk and must come through the failed write byte for
  // byte.
  Escrever(antigo, QByteArray(20 * 1024, 'a'));
  // A picture of noise does not compress: the PDF outgrows the disk.
  QImage ruido(400, 400, QImage::Format_RGB32);
  auto* rng = QRandomGenerator::global();
  for (int y = 0; y < ruido.height(); ++y)
    for (int x = 0; x < ruido.width(); ++x) ruido.setPixel(x, y, rng->generate() | 0xFF000000u);
  imagemDoDocumento = ferramentas::Png(ruido);
  // A PNG over 200 KiB cannot fit on a 128 KiB disk, so the write must run out of space.
  ASSERT_GT(imagemDoDocumento.size(), 200 * 1024);
  falsos.respostas = {antigo};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirChecklist(v, 0, o), TResultadoEmissao::Falhou);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), antigo));
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Motivo: disco cheio")));
  EXPECT_EQ(Ler(antigo), QByteArray(20 * 1024, 'a'));
  // Only the old file is left: no partial new copy and no temporary.
  EXPECT_EQ(QDir(ponto).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("checklist.pdf")});
  EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(Emissao, FalhaDoBancoSoRegistraEAberturaRecusadaMostra) {
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  // Makes the nth database call of the emission fail, for n from 1 to 4. Every one must end as
  // Falhou with a single message box and no error box.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    dialogos.d.linhas.clear();
    falsos.pedidos.clear();
    FalharChamadaDoBanco(n);
    TOpcoesImpressao o = Opcoes();
    EXPECT_EQ(EmitirCabine(v, 0, o), TResultadoEmissao::Falhou);
    // Switched off right away, so the checks' own reads below do not fail too.
    FalharChamadaDoBanco(0);
    EXPECT_EQ(dialogos.d.linhas.size(), 1u);
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 0);
    EXPECT_TRUE(falsos.pedidos.empty());  // a failed read ends the emission before the dialog
  }
  // The opener refuses: shown once as an error; the file stays written, and the result tells it apart
  // from a document that could not be written.
  dialogos.d.linhas.clear();
  // The opener now refuses; the result is NaoAberta, kept apart from Falhou because the file was
  // written.
  abrirOk = false;
  const QString arq = pasta + QStringLiteral("/cabine.pdf");
  falsos.respostas = {arq};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirCabine(v, 0, o), TResultadoEmissao::NaoAberta);
  EXPECT_EQ(dialogos.d.linhas.size(), 1u);
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Não foi possível abrir")));
  EXPECT_TRUE(QFile::exists(arq));
}

// With the desktop's own opener (a stand-in on PATH): one that finds no program says so at once, in one
// box naming what was written (the pictures' folder as a folder); one that does not answer is not
// waited for beyond a few seconds, and nothing is shown for it.
TEST_F(Emissao, SemProgramaQueAbraAvisaLogoENomeiaOQueFoiGravado) {
  // Drops the fixture's recording opener, so the emission uses its default opener, which the
  // TAbridorFalso below stands in for.
  DefinirAbridorUrl({});
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 g = NovoGrupo(v, QStringLiteral("Turma"));
  // Two valid votes for one candidate, so the winner emission has one picture to write.
  Votar(v, g, c, NovoConcorrente(c, QStringLiteral("10")), QStringLiteral("valido"), 2);
  // A name with spaces and dots, to check that the URL handed to the opener is encoded.
  const QString documento = pasta + QStringLiteral("/Cabine 05.03.2026.pdf");
  const struct {
    const char* caso;
    const char* corpo;
    TResultadoEmissao documento, vencedores;
    qint64 maximoMs;
  } abridores[] = {
      {"nenhum programa", "exit 3", TResultadoEmissao::NaoAberta, TResultadoEmissao::NaoAberta, 2000},
      {"não responde", "exec sleep 30", TResultadoEmissao::Concluida, TResultadoEmissao::Concluida, 4500},
  };
  const auto TextoDoErro = [this] {
    for (const auto& l : dialogos.d.linhas)
      if (l.tipo == QStringLiteral("erro")) return l.textos.join(QLatin1Char('|'));
    return QString();
  };
  for (const auto& a : abridores) {
    SCOPED_TRACE(a.caso);
    const bool falha = a.documento == TResultadoEmissao::NaoAberta;
    {
      apoio::TAbridorFalso abridor(QString::fromUtf8(a.corpo));
      dialogos.d.linhas.clear();
      falsos.respostas = {documento};
      TOpcoesImpressao o = Opcoes();
      QElapsedTimer t;
      t.start();
      EXPECT_EQ(EmitirCabine(v, 0, o), a.documento);
      EXPECT_LE(t.elapsed(), a.maximoMs);
      EXPECT_TRUE(QFile::exists(documento));
      // The opener gets exactly one request: the file URL in its encoded form.
      EXPECT_EQ(abridor.Pedidos(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(documento).toEncoded())});
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 0);
      ASSERT_EQ(dialogos.d.Contar(QStringLiteral("erro")), falha ? 1 : 0);
      if (falha) {
        EXPECT_EQ(TextoDoErro(),
                  QStringLiteral("Não foi possível abrir o documento gerado.\nArquivo: ") + documento +
                      QStringLiteral("\nMotivo: nenhum programa aceitou abri-lo"));
      }
    }
    {
      apoio::TAbridorFalso abridor(QString::fromUtf8(a.corpo));
      dialogos.d.linhas.clear();
      // The folder emission is answered with the folder, and the opener is asked for that folder.
      falsos.respostas = {pasta};
      TOpcoesImpressao o = Opcoes();
      QElapsedTimer t;
      t.start();
      EXPECT_EQ(EmitirPostagensVencedores(v, 0, o, false), a.vencedores);
      EXPECT_LE(t.elapsed(), a.maximoMs);
      EXPECT_TRUE(Arquivos(pasta).contains(QStringLiteral("CRV_Conselho_Venceu_Presidente_10.png")));
      // A folder is opened as its URL with a trailing slash.
      EXPECT_EQ(abridor.Pedidos(), QStringList{QString::fromLatin1(QUrl::fromLocalFile(pasta + QLatin1Char('/')).toEncoded())});
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 0);
      ASSERT_EQ(dialogos.d.Contar(QStringLiteral("erro")), falha ? 1 : 0);
      if (falha) {
        EXPECT_EQ(TextoDoErro(),
                  QStringLiteral("Não foi possível abrir a pasta das imagens geradas.\nPasta: ") + pasta +
                      QStringLiteral("\nMotivo: nenhum programa aceitou abri-la"));
      }
    }
  }
}

TEST_F(Emissao, ZeressimaRecusada) {
  const struct {
    int status;
    int votos;
    QStringList linhas;
  } casos[] = {
      {1, 0, {QStringLiteral("Não foi possível emitir a Zeréssima"), QString(), QString()}},
      {2, 3, {QStringLiteral("Não foi possível emitir a Zeréssima"), QString(), QString()}},
      {0, 1, {QStringLiteral("Não foi possível emitir a Zeréssima"), QStringLiteral("Há votos registrados"), QString()}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.status);
    // Status 1 with no votes, status 2 with three votes, and status 0 with one vote; only the last
    // adds the line about recorded votes.
    const qint64 v = NovaVotacao(QStringLiteral("Z"), c.status);
    const qint64 g = NovoGrupo(v, QStringLiteral("G"));
    const qint64 cargo = NovoCargo(v, QStringLiteral("C"), 1);
    // c.votos blank votes; a count of 0 inserts none.
    Votar(v, g, cargo, 0, QStringLiteral("branco"), c.votos);
    dialogos.d.linhas.clear();
    chamadas.clear();
    TOpcoesImpressao o = Opcoes();
    EXPECT_EQ(EmitirZeressima(v, 0, o), TResultadoEmissao::Recusada);
    ASSERT_EQ(dialogos.d.linhas.size(), 1u);
    EXPECT_EQ(dialogos.d.linhas[0].tipo, QStringLiteral("mensagem"));
    EXPECT_EQ(dialogos.d.linhas[0].textos, c.linhas);
    // A refused zero report never reaches its builder.
    EXPECT_TRUE(chamadas.empty());
  }
  const qint64 limpa = NovaVotacao(QStringLiteral("Z"), 0);
  TOpcoesImpressao o = Opcoes();
  // Answers the save with the folder under the proposed name, so the clean election's emission
  // completes.
  falsos.pastaResposta = pasta;
  EXPECT_EQ(EmitirZeressima(limpa, 0, o), TResultadoEmissao::Concluida);
  ASSERT_EQ(chamadas.size(), 1u);
  EXPECT_EQ(chamadas[0].Gerador, QStringLiteral("GerarZeressima"));
}

TEST_F(Emissao, PostagensDeConcorrentesNomesUnicos) {
  const qint64 v = NovaVotacao(QStringLiteral("Grêmio"));
  const QString longo = QStringLiteral("Representante do Conselho Fiscal e Comunitário");
  const qint64 c1 = NovoCargo(v, longo, 1);
  const qint64 c2 = NovoCargo(v, QStringLiteral("Vice"), 2);
  NovoCargo(v, QStringLiteral("Vazio"), 3);  // no candidates: no picture
  NovoConcorrente(c1, QStringLiteral("12"));
  const qint64 semNumero = NovoConcorrente(c1, QString());
  NovoConcorrente(c2, QStringLiteral("7"));
  // " 7 " is the same number as "7" once trimmed, so its picture gets the suffix "_2".
  NovoConcorrente(c2, QStringLiteral(" 7 "));  // the same number twice
  falsos.respostas = {pasta};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirPostagensConcorrentes(v, 0, o), TResultadoEmissao::Concluida);
  // The long position name is cleaned and cut to 32 − 3 bytes, leaving room for "_12", so the part
  // after the kind stays within 32 bytes.
  const QString cortado = CortarUtf8(LimparParteNomeArquivo(longo, 0), 32 - 3);
  QStringList esperados{
      QStringLiteral("CRV_Grêmio_Concorrente_%1_12.png").arg(cortado),
      QStringLiteral("CRV_Grêmio_Concorrente_%1_%2.png").arg(CortarUtf8(LimparParteNomeArquivo(longo, 0),
                                                                        32 - 1 - QString::number(semNumero).size())).arg(semNumero),
      QStringLiteral("CRV_Grêmio_Concorrente_Vice_7.png"),
      QStringLiteral("CRV_Grêmio_Concorrente_Vice_7_2.png"),
  };
  esperados.sort();
  EXPECT_EQ(Arquivos(pasta), esperados);
  for (const QString& n : esperados) {
    // Takes the part after the third "_" without the extension:
    // "CRV_Grêmio_Concorrente_Vice_7_2.png" gives "Vice_7_2", which is checked to be at most 34
    // bytes.
    const QString detalhe = n.section(QLatin1Char('_'), 3).section(QLatin1Char('.'), 0, 0);
    EXPECT_LE(detalhe.toUtf8().size(), 34) << n.toStdString();
  }
  EXPECT_EQ(abertos, QStringList{pasta + QLatin1Char('/')});
  EXPECT_EQ(falsos.pedidos[0].titulo, QStringLiteral("Escolha a pasta para salvar as divulgações"));
  // Four builder calls, one per picture; the position "Vazio" has no candidates and adds none.
  EXPECT_EQ(chamadas.size(), 4u);
  // The emission sets the picture format in the options it was given.
  EXPECT_EQ(o.Formato, 1);
  // A cut position name never ends inside a character.
  const QString acentos = QString(40, QChar(0x00E7));  // "ç" is two bytes
  // 40 "ç" are 80 bytes, so at most 28 bytes, 14 characters, stay before "_123".
  const QString extra = ParteExtraComSufixo(acentos, QStringLiteral("123"));
  EXPECT_LE(extra.toUtf8().size(), 32);
  EXPECT_TRUE(extra.endsWith(QStringLiteral("_123")));
  // A cut in the middle of a two-byte character would not survive the UTF-8 round trip unchanged.
  EXPECT_EQ(QString::fromUtf8(extra.toUtf8()), extra);
}

TEST_F(Emissao, ParticipantesEquilibrados) {
  // An empty title: the file names use "Votacao" in its place.
  const qint64 v = NovaVotacao(QString());
  const qint64 c1 = NovoCargo(v, QStringLiteral("A"), 1);
  const qint64 c2 = NovoCargo(v, QStringLiteral("B"), 2);
  NovoCargo(v, QStringLiteral("Sem"), 3);
  const qint64 c4 = NovoCargo(v, QStringLiteral("D"), 4);
  for (int i = 0; i < 13; ++i) NovoConcorrente(c1, QString::number(i + 1));
  for (int i = 0; i < 7; ++i) NovoConcorrente(c2, QString::number(i + 1));
  NovoConcorrente(c4, QStringLiteral("1"));
  falsos.respostas = {pasta};
  TOpcoesImpressao o = Opcoes();
  // Only position c1 is emitted, so its pictures get no c<place>_ part.
  EXPECT_EQ(EmitirParticipantes(v, c1, o), TResultadoEmissao::Concluida);
  ASSERT_EQ(chamadas.size(), 3u);
  // 13 candidates need DivisaoTeto(13, 6) = 3 pictures. They are split 5, 4, 4 rather than 6, 6,
  // 1, and the first picture takes the remainder.
  const int inicio[] = {0, 5, 9}, qtd[] = {5, 4, 4};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chamadas[i].Inicio, inicio[i]);
    EXPECT_EQ(chamadas[i].Quantidade, qtd[i]);
  }
  EXPECT_EQ(Arquivos(pasta), (QStringList{QStringLiteral("CRV_Votacao_Participantes_p1.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_p2.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_p3.png")}));
  // Every position: c<place>_ by the position's place; the one without candidates is skipped.
  const QString todas = apoio::NovaPasta(QStringLiteral("todas"));
  chamadas.clear();
  falsos.respostas = {todas};
  TOpcoesImpressao o2 = Opcoes();
  // All positions at once. "Sem" (place 3) has no candidates and adds no file, and "D" is named by
  // its place 4.
  EXPECT_EQ(EmitirParticipantes(v, 0, o2), TResultadoEmissao::Concluida);
  EXPECT_EQ(Arquivos(todas), (QStringList{QStringLiteral("CRV_Votacao_Participantes_c1_p1.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_c1_p2.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_c1_p3.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_c2_p1.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_c2_p2.png"),
                                          QStringLiteral("CRV_Votacao_Participantes_c4_p1.png")}));
  ASSERT_EQ(chamadas.size(), 6u);
  // Calls 3 and 4 are c2's two pictures: 7 candidates split as 4 and 3.
  EXPECT_EQ(chamadas[3].Quantidade, 4);
  EXPECT_EQ(chamadas[4].Quantidade, 3);
  // One position without candidates: no picture and the folder is not opened.
  abertos.clear();
  const QString vazia = apoio::NovaPasta(QStringLiteral("vazia"));
  falsos.respostas = {vazia};
  TOpcoesImpressao o3 = Opcoes();
  // A new position with no candidates completes, but writes nothing and the folder is not opened.
  EXPECT_EQ(EmitirParticipantes(v, NovoCargo(v, QStringLiteral("Outro"), 5), o3), TResultadoEmissao::Concluida);
  EXPECT_TRUE(Arquivos(vazia).isEmpty());
  EXPECT_TRUE(abertos.isEmpty());
  // DivisaoTeto rounds up: 13/6 gives 3 and 7/2 gives 4. A zero numerator gives 0, and a divisor
  // of 0 also gives 0 instead of dividing.
  const int divisoes[][3] = {{13, 6, 3}, {7, 2, 4}, {0, 6, 0}, {5, 0, 0}, {12, 6, 2}};
  for (const auto& dv : divisoes) EXPECT_EQ(DivisaoTeto(dv[0], dv[1]), dv[2]);
}

TEST_F(Emissao, VencedoresComEmpatePesosEVotosSoBrancos) {
  const qint64 v = NovaVotacao(QStringLiteral("V"));
  const qint64 ga = NovoGrupo(v, QStringLiteral("Alunos"), 1);
  const qint64 gb = NovoGrupo(v, QStringLiteral("Professores"), 3);
  // Two winners, three tied: all three (ties at the last place are included).
  const qint64 empate = NovoCargo(v, QStringLiteral("Conselho"), 1, 2);
  const qint64 e1 = NovoConcorrente(empate, QStringLiteral("30"));
  const qint64 e2 = NovoConcorrente(empate, QStringLiteral("10"));
  const qint64 e3 = NovoConcorrente(empate, QStringLiteral("20"));
  const qint64 e4 = NovoConcorrente(empate, QStringLiteral("40"));
  for (qint64 k : {e1, e2, e3}) Votar(v, ga, empate, k, QStringLiteral("valido"), 2);
  Votar(v, ga, empate, e4);
  // qtde_win NULL or 0: one winner.
  const qint64 nulo = NovoCargo(v, QStringLiteral("Nulo"), 2, QVariant());
  const qint64 zero = NovoCargo(v, QStringLiteral("Zero"), 3, 0);
  qint64 primeiro[2];
  int i = 0;
  for (qint64 c : {nulo, zero}) {
    primeiro[i] = NovoConcorrente(c, QStringLiteral("1"));
    const qint64 outro = NovoConcorrente(c, QStringLiteral("2"));
    Votar(v, ga, c, primeiro[i], QStringLiteral("valido"), 3);
    Votar(v, ga, c, outro);
    ++i;
  }
  // Weights: 2 student votes against 1 teacher vote (weight 3).
  const qint64 peso = NovoCargo(v, QStringLiteral("Diretor"), 4);
  const qint64 alunos = NovoConcorrente(peso, QStringLiteral("1"));
  const qint64 prof = NovoConcorrente(peso, QStringLiteral("2"));
  // 2 votes in a weight-1 group against 1 vote in a weight-3 group. Unweighted, 2 > 1 and "alunos"
  // wins; weighted, 2 < 3 and "prof" wins.
  Votar(v, ga, peso, alunos, QStringLiteral("valido"), 2);
  Votar(v, gb, peso, prof);
  // Only blank and null votes: nobody.
  const qint64 branco = NovoCargo(v, QStringLiteral("Branco"), 5);
  // A candidate that receives only blank and null votes, so there is no valid vote to win with.
  NovoConcorrente(branco, QStringLiteral("1"));
  Votar(v, ga, branco, 0, QStringLiteral("branco"), 2);
  Votar(v, ga, branco, 0, QStringLiteral("nulo"));
  // Weights count with voter identification on.
  d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});

  // The same winners as the tally marks, whatever the group filter of the results screen.
  auto DaApuracao = [&](qint64 cargo, bool pesos, std::vector<qint64> grupos) {
    // Runs the full tally over both groups and returns the ids that it marks as winners for one
    // position.
    TEscolhasApuracao e;
    e.idVotacao = v;
    e.pesos = pesos;
    e.grupos = std::move(grupos);
    std::vector<qint64> ids;
    for (const auto& l : TApuracao::Apurar(e).Tabela(cargo).Vencedores()) ids.push_back(l.idConcorrente);
    return ids;
  };
  for (qint64 c : {empate, nulo, zero, peso, branco})
    for (bool pesos : {false, true}) {
      // Each position, weighted and unweighted, must give the same winners as the tally.
      EXPECT_EQ(ListarVencedoresDoCargo(v, c, pesos), DaApuracao(c, pesos, {ga, gb})) << c << " " << pesos;
    }
  // The results screen's group filter is global state; the winner list must ignore it.
  Atual.GruposSelecionados = {gb};  // a group ticked off on the results screen changes nothing here
  EXPECT_EQ(ListarVencedoresDoCargo(v, peso, false), DaApuracao(peso, false, {ga, gb}));
  Atual.GruposSelecionados.clear();
  EXPECT_EQ(ListarVencedoresDoCargo(v, empate, false).size(), 3u) << "ties at the last place win too";
  for (qint64 x : {e1, e2, e3}) {
    const auto w = ListarVencedoresDoCargo(v, empate, false);
    EXPECT_NE(std::find(w.begin(), w.end(), x), w.end());
  }
  // qtde_win NULL or 0: nobody is marked.
  EXPECT_TRUE(ListarVencedoresDoCargo(v, nulo, false).empty());
  EXPECT_TRUE(ListarVencedoresDoCargo(v, zero, false).empty());
  // Unweighted, the two student votes beat the single teacher vote.
  EXPECT_EQ(ListarVencedoresDoCargo(v, peso, false), std::vector<qint64>{alunos});
  EXPECT_EQ(ListarVencedoresDoCargo(v, peso, true), std::vector<qint64>{prof});
  EXPECT_TRUE(ListarVencedoresDoCargo(v, branco, false).empty());
  // The count read for NULL, for 0 and for an unknown position alike is 1.
  EXPECT_EQ(QuantidadeVencedores(nulo), 1);
  EXPECT_EQ(QuantidadeVencedores(zero), 1);
  EXPECT_EQ(QuantidadeVencedores(empate), 2);
  EXPECT_EQ(QuantidadeVencedores(999999), 1);

  // The winner emission covers every position and hands each builder the position's winner count.
  falsos.respostas = {pasta};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirPostagensVencedores(v, 0, o, false), TResultadoEmissao::Concluida);
  // Three tied in "Conselho" plus one in "Diretor" (unweighted, so "alunos"). "Nulo", "Zero" and
  // "Branco" add none.
  EXPECT_EQ(chamadas.size(), 4u) << "three tied, one weighted; nobody where no winner is asked or no valid vote";
  // The first call is for "Conselho", handed its winner count of 2.
  EXPECT_EQ(chamadas[0].Vencedores, 2);
  EXPECT_EQ(chamadas[0].Gerador, QStringLiteral("GerarPostagemVencedor"));
  EXPECT_EQ(Arquivos(pasta).size(), 4);
  // Named by election, "Venceu", position and the candidate's number.
  EXPECT_TRUE(Arquivos(pasta).contains(QStringLiteral("CRV_V_Venceu_Conselho_10.png")));
  EXPECT_EQ(falsos.pedidos.back().titulo, QStringLiteral("Escolha a pasta para salvar os vencedores"));
}

TEST_F(Emissao, ConsultasEOpcoes) {
  const qint64 v = NovaVotacao(QStringLiteral("Título"), 2);
  EXPECT_EQ(ObterTituloVotacao(v), QStringLiteral("Título"));
  EXPECT_EQ(ObterTituloVotacao(999), QString());
  EXPECT_EQ(ObterNomeCargo(999), QStringLiteral("TodosCargos"));
  EXPECT_EQ(ObterNomeGrupo(0), QStringLiteral("TodosGrupos"));
  EXPECT_EQ(ObterStatusVotacao(v), 2);
  EXPECT_EQ(ObterStatusVotacao(999), -1);
  EXPECT_FALSE(ExistemVotos(v));

  TOpcoesImpressao o;
  o.ModoCor = 5;
  o.Orientacao = -1;
  o.Formato = 3;
  o.UsarLink = true;
  o.Link = QStringLiteral("velho");
  // Out-of-range mode, orientation and format go back to 0. The election has no link, so UsarLink
  // and Link are cleared. The colour comes from the argument.
  CarregarOpcoesImpressao(v, o, 0x123456);
  EXPECT_EQ(o.ModoCor, 0);
  EXPECT_EQ(o.Orientacao, 0);
  EXPECT_EQ(o.Formato, 0);
  EXPECT_FALSE(o.UsarLink);
  EXPECT_TRUE(o.Link.isEmpty());
  EXPECT_EQ(o.Cor, 0x123456);
  EXPECT_EQ(o.TituloVotacao, QStringLiteral("Título"));

  // A real PNG of the link, stored in the election row below.
  const QByteArray qr = QRCodePngStream(QStringLiteral("https://a.org"), 200);
  d->E(QStringLiteral("UPDATE votacao SET usarlink = 1, link = :l, tlink = :t, QRcode = :q WHERE id_votacao = :v"),
       {{QStringLiteral("l"), QStringLiteral("https://a.org")}, {QStringLiteral("t"), QStringLiteral("Acesse")},
        {QStringLiteral("q"), qr}, {QStringLiteral("v"), v}});
  TOpcoesImpressao l;
  l.TituloVotacao = QStringLiteral("Outro título");  // a title already given is kept
  CarregarOpcoesImpressao(v, l, clNone);
  // Link, caption and stored QR now come from the row.
  EXPECT_TRUE(l.UsarLink);
  EXPECT_EQ(l.Link, QStringLiteral("https://a.org"));
  EXPECT_EQ(l.TituloLink, QStringLiteral("Acesse"));
  EXPECT_EQ(l.QRCode, qr);
  EXPECT_EQ(l.TituloVotacao, QStringLiteral("Outro título"));

  // The standard set-up: metadata, footers, palette and header.
  InstituicaoAtual = QStringLiteral("Escola");
  TDocumentoRelatorio doc;
  // The "%s" in the title template receives the election title: "Ciranduvel – Checklist – Outro
  // título".
  TDadosDocumento dados{QStringLiteral("Ciranduvel – Checklist – %s"), QStringLiteral("Checklist"),
                        QStringLiteral("Ciranduvel; checklist"), QStringLiteral("Checklist de preparação"), QString()};
  // Fills the document's metadata and footers and returns the model parameters; the right footer
  // carries the link.
  TModeloParams p = PreparacaoPadrao(doc, l, dados);
  EXPECT_EQ(doc.Titulo, QStringLiteral("Ciranduvel – Checklist – Outro título"));
  EXPECT_EQ(doc.Autor, QStringLiteral("Ciranduvel"));
  EXPECT_EQ(doc.RodapeEsquerda, QStringLiteral("Ciranduvel"));
  EXPECT_EQ(doc.RodapeDireita, QStringLiteral("https://a.org"));
  EXPECT_EQ(p.Instituicao, QStringLiteral("Escola"));
  EXPECT_EQ(p.TituloDocumento, QStringLiteral("Checklist de preparação"));
  ASSERT_NE(p.ImagemQR, nullptr);
  EXPECT_EQ(*p.ImagemQR, qr);
  EXPECT_EQ(p.TextoQR, QStringLiteral("https://a.org"));
  ASSERT_NE(p.Logo, nullptr);
  EXPECT_EQ(p.CorTema, PaletaDoModelo(l).CorTema);
  // A stored QR that is not a PNG is replaced by one made from the link.
  l.QRCode = QByteArray("GIF89a....");
  TDocumentoRelatorio doc2;
  // A stored QR that is not a PNG is replaced, so ImagemQR holds PNG bytes that differ from the
  // stored ones.
  p = PreparacaoPadrao(doc2, l, dados);
  ASSERT_NE(p.ImagemQR, nullptr);
  EXPECT_TRUE(StreamEhPng(*p.ImagemQR));
  EXPECT_NE(*p.ImagemQR, l.QRCode);
  // Link off: no QR, no right footer, default title.
  TOpcoesImpressao semLink;
  TDocumentoRelatorio doc3;
  p = PreparacaoPadrao(doc3, semLink, dados);
  EXPECT_EQ(p.ImagemQR, nullptr);
  EXPECT_TRUE(doc3.RodapeDireita.isEmpty());
  // Without a title, the parameters carry "Votação".
  EXPECT_EQ(p.TituloVotacao, QStringLiteral("Votação"));
}

TEST_F(Emissao, BlocosDoCartaz) {
  TPagina pg;
  TCartazParams c;
  c.Fonte = QStringLiteral("Arial");
  c.CorDaBorda = 0x111111;
  c.CorSecundaria = 0x222222;
  c.Instituicao = QStringLiteral("Uma instituição de nome muito comprido que não cabe de jeito nenhum em duas linhas "
                                 "do cabeçalho do cartaz e segue ainda mais");
  double h = 0;
  // Header at (10, 10), 150 mm wide; h receives the height it takes.
  AdicionarCabecalhoCartaz(&pg, c, 10, 10, 150, h);
  // No logo: the rounded placeholder with "LOGO", then the institution fitted to the text column in the
  // height of two lines at 28 points: every word, on up to four lines at 14 points.
  ASSERT_GE(pg.Elementos.size(), 4u);
  // The logo placeholder is the first element: a 42 mm box with corner radius 3.
  const auto* r = dynamic_cast<TElementoRetangulo*>(pg.Elementos[0].get());
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(r->Raio, 3);
  EXPECT_DOUBLE_EQ(r->Largura, 42);
  const auto* logo = dynamic_cast<TElementoTexto*>(pg.Elementos[1].get());
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->Texto, QStringLiteral("LOGO"));
  QStringList linhas;
  // Every element after the placeholder and its label is one line of the institution's name.
  for (size_t i = 2; i < pg.Elementos.size(); ++i) {
    const auto* t = dynamic_cast<TElementoTexto*>(pg.Elementos[i].get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Tamanho, 14);
    // As wide as printed: the PDF's own advances.
    EXPECT_LE(MedirLarguraPdfMm(QStringLiteral("Arial"), 14, t->Texto), 150 - 42 - 8);
    linhas << t->Texto;
  }
  EXPECT_GT(linhas.size(), 2);  // no system line
  EXPECT_LE(linhas.size(), 4);
  EXPECT_EQ(linhas.join(QLatin1Char(' ')), c.Instituicao);
  // The header is as tall as the 42 mm logo box.
  EXPECT_DOUBLE_EQ(h, 42);
  // The link block: a caption longer than the square on one line, centred over it; a QR placeholder.
  TPagina pl;
  c.UsarLink = true;
  c.TituloLink = QStringLiteral("Aponte a câmera do celular para votar");
  c.TextoQR = QStringLiteral("https://a.org");
  // The block's square has its top-left corner at (100, 50).
  AdicionarBlocoLink(&pl, c, 100, 50);
  ASSERT_EQ(pl.Elementos.size(), 2u);
  const auto* leg = dynamic_cast<TElementoTexto*>(pl.Elementos[0].get());
  ASSERT_NE(leg, nullptr);
  // Placed by hand where its measured width is centred over the square.
  EXPECT_EQ(leg->Alinhamento, 0);
  EXPECT_FALSE(leg->QuebraLinha);
  EXPECT_DOUBLE_EQ(leg->Y, 43);
  // The caption's centre lies over the centre of a 34 mm square: X plus half the measured width
  // equals 100 + 17. It sits 7 mm above the block, at Y 43.
  EXPECT_NEAR(leg->X + MedirLarguraPdfMm(QStringLiteral("Arial"), 12, c.TituloLink) / 2, 100 + 34 / 2.0, 1e-9);
  EXPECT_NE(dynamic_cast<TElementoQRCode*>(pl.Elementos[1].get()), nullptr);
  c.UsarLink = false;
  TPagina nada;
  // With the link off, the block adds nothing.
  AdicionarBlocoLink(&nada, c, 0, 0);
  EXPECT_TRUE(nada.Elementos.empty());
  // A text block without a line limit, one word a line at half the size: lines at 0.42 x size mm,
  // never below 5 mm.
  TPagina pb;
  double hb = 0;
  double largura = 0;
  // The widest of the three words at size 5, half of 10; 0.1 mm over that lets one word fit a line
  // but never two.
  for (const char* w : {"um", "dois", "três"})
    largura = std::max(largura, MedirLarguraTextoMm(QStringLiteral("Arial"), 5, QString::fromUtf8(w), 96));
  AdicionarBlocoTexto(&pb, QStringLiteral("Arial"), 10, 0, 0, largura + 0.1, QStringLiteral("um dois três"), 0, false,
                      0, hb);
  EXPECT_EQ(pb.Elementos.size(), 3u);
  // 0.42 × 5 = 2.1 mm is below the 5 mm floor, so each of the three lines takes 5 mm: 15 in all.
  EXPECT_DOUBLE_EQ(hb, 15);
  // Text of only blanks adds no line, and the height goes back to 0.
  AdicionarBlocoTexto(&pb, QStringLiteral("Arial"), 10, 0, 0, 100, QStringLiteral("   "), 0, false, 0, hb);
  EXPECT_DOUBLE_EQ(hb, 0);
  EXPECT_DOUBLE_EQ(MargensCartaz().Esquerda, 10);
}

TEST_F(Emissao, FalhaNoMeioDoLoteNaoDeixaImagemDoLoteEFechaOProgresso) {
  const qint64 v = NovaVotacao(QStringLiteral("Lote"));
  const qint64 c = NovoCargo(v, QStringLiteral("Cargo"), 1);
  for (const char* n : {"1", "2", "3"}) NovoConcorrente(c, QString::fromLatin1(n));
  int n = 0;
  DefinirGeradorDeTeste([&](const TChamadaGerador&, TOpcoesImpressao& op) -> TDocumentoPtr {
    // The second of the three pictures fails while its document is being built.
    if (++n == 2) throw std::runtime_error("Falha ao montar a postagem.");
    return DocumentoPequeno(op);
  });
  falsos.respostas = {pasta};
  TOpcoesImpressao o = Opcoes();
  // The builder's exception comes out as Falhou and one error box, not as an exception. The
  // picture already written goes away with the rest of the emission.
  EXPECT_EQ(EmitirPostagensConcorrentes(v, 0, o), TResultadoEmissao::Falhou);
  // The first picture was written before the failure: it goes with the rest of the emission.
  EXPECT_EQ(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{});
  EXPECT_TRUE(abertos.isEmpty());
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
  // The progress box is shown once and closed once, even though the emission failed.
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("progresso")), 1);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("fechar")), 1);
  // The voter cards show the progress box while rendering and close it when writing fails.
  dialogos.d.linhas.clear();
  // n now starts at 10, so ++n never reaches 2 and the builder never throws again.
  n = 10;
  const QString arquivo = pasta + QStringLiteral("/CRV_Lote_Concorrente_Cargo_1.png");
  Escrever(arquivo, "x");
  // A path below an existing regular file, so writing fails only after rendering.
  falsos.respostas = {arquivo + QStringLiteral("/titulos.pdf")};
  TOpcoesImpressao t = Opcoes();
  EXPECT_EQ(EmitirTitulosEleitor(v, 0, 0, t), TResultadoEmissao::Falhou);
  // Progress, then close, then error: the progress box is closed before the error is shown.
  ASSERT_EQ(dialogos.d.linhas.size(), 3u);
  EXPECT_EQ(dialogos.d.linhas[0].tipo, QStringLiteral("progresso"));
  EXPECT_EQ(dialogos.d.linhas[0].textos[0], QStringLiteral("Gerando"));
  EXPECT_EQ(dialogos.d.linhas[1].tipo, QStringLiteral("fechar"));
  EXPECT_EQ(dialogos.d.linhas[2].tipo, QStringLiteral("erro"));
}

TEST_F(Emissao, FalhaDaEmissaoEmPastaNomeiaOArquivoFinal) {
  const qint64 v = NovaVotacao(QStringLiteral("Lote"));
  const qint64 c = NovoCargo(v, QStringLiteral("Cargo"), 1);
  const qint64 g = NovoGrupo(v, QStringLiteral("G"));
  for (const char* n : {"1", "2", "3"}) Votar(v, g, c, NovoConcorrente(c, QString::fromLatin1(n)));
  struct Caso {
    const char* nome;
    std::function<TResultadoEmissao(TOpcoesImpressao&)> emitir;
  };
  const Caso emissoes[] = {
      {"candidates", [&](TOpcoesImpressao& o) { return EmitirPostagensConcorrentes(v, c, o); }},
      {"winners", [&](TOpcoesImpressao& o) { return EmitirPostagensVencedores(v, c, o, false); }},
      {"participants", [&](TOpcoesImpressao& o) { return EmitirParticipantes(v, c, o); }},
  };
  // The error box names the file the user gets (one of those given), never the hidden name it is
  // written under meanwhile; nor does the log.
  auto arquivoDoErro = [&](const QString& motivo) {
    // Exactly one error box. Neither it nor the log names a hidden ".crv-" temporary, nothing is
    // opened, and the path on its "Arquivo: " line is returned.
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
    QString texto;
    for (const auto& l : dialogos.d.linhas)
      if (l.tipo == QStringLiteral("erro")) texto = l.textos.join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(motivo)) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral(".crv-"))) << texto.toStdString();
    EXPECT_FALSE(apoio::LinhasDoLog().join(QLatin1Char('\n')).contains(QStringLiteral(".crv-")));
    EXPECT_TRUE(abertos.isEmpty());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Arquivo: (.*)$"), QRegularExpression::MultilineOption).match(texto);
    EXPECT_TRUE(m.hasMatch()) << texto.toStdString();
    return m.captured(1).toStdString();
  };
  for (const Caso& e : emissoes) {
    SCOPED_TRACE(e.nome);
    // The names of a run that goes well.
    imagemDoDocumento.clear();
    // A clean run first, to learn the final names that the failing runs must report.
    const QString certa = apoio::NovaPasta(QStringLiteral("certa"));
    falsos.respostas = {certa};
    TOpcoesImpressao o = Opcoes();
    ASSERT_EQ(e.emitir(o), TResultadoEmissao::Concluida);
    const QStringList finais = Arquivos(certa);
    ASSERT_GE(finais.size(), 1);
    // A picture of the document that cannot be read: the first file fails.
    abertos.clear();
    dialogos.d.linhas.clear();
    imagemDoDocumento = QByteArray("isto não é uma imagem");
    // Bytes that are not a picture: the first picture fails, and its final name is the one
    // reported.
    const QString alvo = apoio::NovaPasta(QStringLiteral("falha"));
    falsos.respostas = {alvo};
    TOpcoesImpressao o2 = Opcoes();
    EXPECT_EQ(e.emitir(o2), TResultadoEmissao::Falhou);
    EXPECT_EQ(arquivoDoErro(QStringLiteral("Motivo: a imagem está corrompida")),
              (alvo + QLatin1Char('/') + finais[0]).toStdString());
    EXPECT_EQ(QDir(alvo).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // The last final name is taken by a folder: the last file cannot be put in place.
    abertos.clear();
    dialogos.d.linhas.clear();
    imagemDoDocumento.clear();
    const QString ocupada = apoio::NovaPasta(QStringLiteral("ocupada"));
    // A folder with content takes the last final name, so only the last picture cannot be put in
    // place.
    ASSERT_TRUE(QDir(ocupada).mkpath(finais.last() + QStringLiteral("/dentro")));
    falsos.respostas = {ocupada};
    TOpcoesImpressao o3 = Opcoes();
    EXPECT_EQ(e.emitir(o3), TResultadoEmissao::Falhou);
    EXPECT_EQ(arquivoDoErro(QStringLiteral("Motivo: já existe uma pasta com esse nome")),
              (ocupada + QLatin1Char('/') + finais.last()).toStdString());
    // The folder as it was: none of the pictures, no temporary file.
    EXPECT_EQ(QDir(ocupada).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{finais.last()});
  }
  // A disk that fills up while the pictures are written.
  const QString ponto = apoio::NovaPasta(QStringLiteral("tmpfs"));
  // Skipped where a small tmpfs cannot be mounted.
  if (::mount("tmpfs", ponto.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "could not mount a small tmpfs here";
  // Detaches the mount at the end, even after an early ASSERT return.
  struct Desmontar {
    QString p;
    ~Desmontar() { ::umount2(p.toLocal8Bit().constData(), MNT_DETACH); }
  } desmontar{ponto};
  // A picture of noise does not compress: it outgrows the disk.
  QImage ruido(400, 400, QImage::Format_RGB32);
  // Random opaque pixels do not compress, so the pictures soon fill the 256 KiB disk.
  auto* rng = QRandomGenerator::global();
  for (int y = 0; y < ruido.height(); ++y)
    for (int x = 0; x < ruido.width(); ++x) ruido.setPixel(x, y, rng->generate() | 0xFF000000u);
  const QByteArray png = ferramentas::Png(ruido);
  // Every picture of the batch is a page holding that noise.
  DefinirGeradorDeTeste([&](const TChamadaGerador&, TOpcoesImpressao&) -> TDocumentoPtr {
    auto doc = std::make_unique<TDocumentoRelatorio>();
    TPagina* p = doc->AdicionarPagina(100, 100, 0);
    auto* e = p->Novo<TElementoImagem>();
    e->Largura = e->Altura = 100;
    e->Imagem = png;
    return doc;
  });
  abertos.clear();
  dialogos.d.linhas.clear();
  falsos.respostas = {ponto};
  TOpcoesImpressao o = Opcoes();
  EXPECT_EQ(EmitirPostagensConcorrentes(v, c, o), TResultadoEmissao::Falhou);
  const QString arquivo = QString::fromStdString(arquivoDoErro(QStringLiteral("Motivo: disco cheio")));
  // Which of the three pictures runs out of space is not fixed, so any of them is accepted as long
  // as it is a final name in that folder.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(ponto) +
                                 QStringLiteral("/CRV_Lote_Concorrente_Cargo_[123]\\.png$"))
                  .match(arquivo)
                  .hasMatch())
      << arquivo.toStdString();
  EXPECT_EQ(QDir(ponto).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(Emissao, EmissaoEmPastaMantemAsPermissoesDoArquivoSubstituido) {
  const qint64 v = NovaVotacao(QStringLiteral("Lote"));
  const qint64 c = NovoCargo(v, QStringLiteral("Cargo"), 1);
  for (const char* n : {"1", "2"}) NovoConcorrente(c, QString::fromLatin1(n));
  const QString alvo = apoio::NovaPasta(QStringLiteral("permissoes"));
  falsos.respostas = {alvo};
  TOpcoesImpressao o = Opcoes();
  ASSERT_EQ(EmitirPostagensConcorrentes(v, c, o), TResultadoEmissao::Concluida);
  const QStringList finais = Arquivos(alvo);
  ASSERT_EQ(finais.size(), 2);
  // The user made one picture private; the emission again writes over both.
  const QByteArray privado = QFile::encodeName(alvo + QLatin1Char('/') + finais[0]);
  // The user makes the first picture private before the second run writes over it.
  ASSERT_EQ(::chmod(privado.constData(), 0600), 0);
  abertos.clear();
  falsos.respostas = {alvo};
  TOpcoesImpressao o2 = Opcoes();
  ASSERT_EQ(EmitirPostagensConcorrentes(v, c, o2), TResultadoEmissao::Concluida);
  EXPECT_EQ(Arquivos(alvo), finais);
  struct stat st {};
  ASSERT_EQ(::stat(privado.constData(), &st), 0);
  // The private picture keeps exactly 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(QFile::encodeName(alvo + QLatin1Char('/') + finais[1]).constData(), &st), 0);
  // The other picture is only required to be readable and writable by its owner, since its full
  // mode is left to the process's defaults.
  EXPECT_EQ(st.st_mode & 0600, 0600u);
  EXPECT_EQ(QDir(alvo).entryList(QDir::Files | QDir::Hidden), finais);
}

// A folder emission that cannot put one of its pictures in place (a folder holds its name) leaves the
// folder as it was, wherever that picture falls: every file of the user it had already replaced is
// back byte for byte with its mode, every picture that was new is gone, no temporary file is left, the
// message names that picture and the folder is not opened. Done whole, it replaces the user's files.
TEST_F(Emissao, EmissaoEmPastaQueFalhaDeixaAPastaComoEstava) {
  const qint64 v = NovaVotacao(QStringLiteral("Lote"));
  const qint64 c = NovoCargo(v, QStringLiteral("Cargo"), 1);
  // Six pictures, and each of the six positions is tried in turn as the one that fails.
  constexpr int kImagens = 6;
  for (int i = 1; i <= kImagens; ++i) NovoConcorrente(c, QString::number(i));
  // The names, in the order the pictures are made.
  QStringList finais;
  // The candidates are numbered 1 to 6, so the pictures are made in this name order.
  for (int i = 1; i <= kImagens; ++i) finais << QStringLiteral("CRV_Lote_Concorrente_Cargo_%1.png").arg(i);
  // What a folder holds: every entry with its bytes and mode, a folder as "<pasta>".
  auto retrato = [](const QString& p) {
    // Lists every entry, hidden ones included, as name, octal mode, and the content in hex or
    // "<pasta>". Two snapshots are equal only when nothing changed.
    QStringList r;
    for (const QString& n : QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name)) {
      const QString a = p + QLatin1Char('/') + n;
      struct stat st {};
      // lstat describes a link itself, not the file it points to.
      EXPECT_EQ(::lstat(QFile::encodeName(a).constData(), &st), 0);
      r << n + QLatin1Char(' ') + QString::number(st.st_mode & 07777, 8) + QLatin1Char(' ') +
               (S_ISDIR(st.st_mode) ? QStringLiteral("<pasta>") : QString::fromLatin1(Ler(a).toHex()));
    }
    return r.join(QLatin1Char('\n')).toStdString();
  };
  for (int falha = 0; falha < kImagens; ++falha) {
    SCOPED_TRACE(falha + 1);
    const QString alvo = apoio::NovaPasta(QStringLiteral("lote"));
    // The user's older pictures at every other place but one (that picture is new), one of them private.
    for (int i = 0; i < kImagens; ++i) {
      // Skips the failing name, which becomes a folder, and (falha + 3) % 6, which stays new: for
      // falha 4, picture 1 is new.
      if (i == falha || i == (falha + 3) % kImagens) continue;
      Escrever(alvo + QLatin1Char('/') + finais[i], "antiga " + QByteArray::number(i));
    }
    // (falha + 1) % 6 never equals falha or (falha + 3) % 6, so the private picture is always one
    // the user already has.
    const int privada = (falha + 1) % kImagens;
    ASSERT_EQ(::chmod(QFile::encodeName(alvo + QLatin1Char('/') + finais[privada]).constData(), 0600), 0);
    // A file unrelated to the emission, which must be left alone.
    Escrever(alvo + QStringLiteral("/outro.txt"), "do usuário");
    // A folder with content takes the name of the picture that must fail.
    ASSERT_TRUE(QDir(alvo).mkpath(finais[falha] + QStringLiteral("/dentro")));
    const std::string antes = retrato(alvo);
    abertos.clear();
    dialogos.d.linhas.clear();
    falsos.respostas = {alvo};
    TOpcoesImpressao o = Opcoes();
    EXPECT_EQ(EmitirPostagensConcorrentes(v, c, o), TResultadoEmissao::Falhou);
    // Names, modes and bytes must all match the snapshot taken before the emission.
    EXPECT_EQ(retrato(alvo), antes);
    EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Não foi possível gravar as imagens.")));
    // The message names the final name of the picture that failed.
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Arquivo: ") + alvo + QLatin1Char('/') + finais[falha]));
    EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Motivo: já existe uma pasta com esse nome")));
    EXPECT_TRUE(abertos.isEmpty());
    // The folder out of the way: the emission replaces the user's files, their modes kept.
    ASSERT_TRUE(QDir(alvo + QLatin1Char('/') + finais[falha]).removeRecursively());
    falsos.respostas = {alvo};
    TOpcoesImpressao o2 = Opcoes();
    ASSERT_EQ(EmitirPostagensConcorrentes(v, c, o2), TResultadoEmissao::Concluida);
    QStringList esperados = finais;
    esperados << QStringLiteral("outro.txt");
    EXPECT_EQ(QDir(alvo).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), esperados);
    // Bytes 1 to 3 of a PNG file read "PNG", so each name now holds a new picture.
    for (const QString& n : finais) EXPECT_EQ(Ler(alvo + QLatin1Char('/') + n).mid(1, 3), QByteArray("PNG")) << n.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(alvo + QLatin1Char('/') + finais[privada]).constData(), &st), 0);
    // The private picture that was replaced keeps its 0600 mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Ler(alvo + QStringLiteral("/outro.txt")), QByteArray("do usuário"));
  }
}

// Each file of a folder emission goes through one temporary file of the folder, which carries the
// final name: a failure names that, and the emission dropped before Concluir leaves nothing.
TEST_F(Emissao, UmTemporarioPorArquivoDaEmissaoEmPasta) {
  const QString alvo = apoio::NovaPasta(QStringLiteral("um"));
  const QString final = alvo + QStringLiteral("/CRV_Lote_Participantes_p1.png");
  auto entradas = [&] {
    return QDir(alvo).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  };
  {
    TEmissaoEmPasta emissao;
    // Reserving a place creates no file yet.
    const size_t lugar = emissao.Reservar(final);
    EXPECT_TRUE(entradas().isEmpty());
    emissao.Gravar(lugar, "bytes da imagem");
    const QStringList agora = entradas();
    ASSERT_EQ(agora.size(), 1);
    // The bytes go to a hidden temporary in the same folder, named ".crv-" plus hex digits plus
    // ".tmp".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.crv-[0-9a-f]+\\.tmp$")).match(agora[0]).hasMatch()) << agora[0].toStdString();
    EXPECT_EQ(Ler(alvo + QLatin1Char('/') + agora[0]), QByteArray("bytes da imagem"));
    // Concluir gives the temporary its final name; the folder then holds only that name.
    emissao.Concluir();
    EXPECT_EQ(entradas(), QStringList{QFileInfo(final).fileName()});
    EXPECT_EQ(Ler(final), QByteArray("bytes da imagem"));
  }
  {
    // An emission destroyed without Concluir leaves no temporary and leaves the earlier file
    // untouched.
    TEmissaoEmPasta emissao;
    emissao.Gravar(emissao.Reservar(final), "outra");
  }
  EXPECT_EQ(entradas(), QStringList{QFileInfo(final).fileName()});
  EXPECT_EQ(Ler(final), QByteArray("bytes da imagem"));
  TEmissaoEmPasta emissao;
  const QString semPasta = alvo + QStringLiteral("/sumiu/CRV_Lote_Participantes_p2.png");
  try {
    // The error names the final path the user asked for, with the reason that its folder is
    // missing.
    emissao.Gravar(emissao.Reservar(semPasta), "x");
    ADD_FAILURE() << "a missing folder must fail";
  } catch (const ErroDocumento& e) {
    EXPECT_EQ(e.Texto(), QStringLiteral("Não foi possível gravar o arquivo.\nArquivo: ") + semPasta +
                             QStringLiteral("\nMotivo: a pasta não existe"));
  }
}

// A printed link too long for the QR code (stored before its length was checked, or copied with an
// election), with the picture made of its first 154 characters: every emission stops before any
// question with the word to shorten it, and no builder prints a code of the cut link. With the link
// switched off, or one that fits, the emissions go on.
TEST_F(Emissao, LinkLongoDemaisParaOQrRecusaCadaEmissao) {
  const qint64 v = NovaVotacao(QStringLiteral("Grêmio 2026"));
  const qint64 cargo = NovoCargo(v, QStringLiteral("Presidente"), 1);
  NovoConcorrente(cargo, QStringLiteral("12"));
  NovoGrupo(v, QStringLiteral("Turma A"));
  const TTabelaTextos grade;
  // The 28-character prefix plus 272 "a" make a 300-character link.
  const QString longo = QStringLiteral("https://forms.exemplo.org/e/") + QString(300 - 28, QLatin1Char('a'));
  ASSERT_EQ(longo.size(), 300);
  // The longest prefix that still fits in the QR code.
  const QString cabe = longo.left(kTamanhoMaximoLinkQr);
  struct Caso {
    const char* nome;
    std::function<TResultadoEmissao(TOpcoesImpressao&)> emitir;
  };
  const Caso casos[] = {
      {"results", [&](TOpcoesImpressao& o) { return EmitirResultadoPorCargo(v, cargo, 0, o, &grade, false, false); }},
      {"zero report", [&](TOpcoesImpressao& o) { return EmitirZeressima(v, 0, o); }},
      {"candidate list", [&](TOpcoesImpressao& o) { return EmitirListaConcorrentes(v, 0, 0, o); }},
      {"attendance list", [&](TOpcoesImpressao& o) { return EmitirListaComparecimento(v, 0, o); }},
      {"voter list", [&](TOpcoesImpressao& o) { return EmitirListaEleitores(v, 0, 0, o); }},
      {"blank list", [&](TOpcoesImpressao& o) { return EmitirListaEmBranco(v, 0, o); }},
      {"notice", [&](TOpcoesImpressao& o) { return EmitirEditalConvocacao(v, 0, o); }},
      {"minutes", [&](TOpcoesImpressao& o) { return EmitirAtaFinalizacao(v, 0, o); }},
      {"checklist", [&](TOpcoesImpressao& o) { return EmitirChecklist(v, 0, o); }},
      {"poster", [&](TOpcoesImpressao& o) { return EmitirCartaz(v, 0, o); }},
      {"booth sign", [&](TOpcoesImpressao& o) { return EmitirCabine(v, 0, o); }},
      {"voter cards", [&](TOpcoesImpressao& o) { return EmitirTitulosEleitor(v, 0, 0, o); }},
      {"story", [&](TOpcoesImpressao& o) { return EmitirStory(v, o); }},
      {"feed post", [&](TOpcoesImpressao& o) { return EmitirPostagem(v, o); }},
      {"candidate posts", [&](TOpcoesImpressao& o) { return EmitirPostagensConcorrentes(v, 0, o); }},
      {"winner posts", [&](TOpcoesImpressao& o) { return EmitirPostagensVencedores(v, 0, o, false); }},
      {"participants", [&](TOpcoesImpressao& o) { return EmitirParticipantes(v, 0, o); }},
  };
  // The three lines of the refusal: its title, the reason, and how to shorten the link.
  const QStringList aviso = {QStringLiteral("Não foi possível gerar o documento"),
                             QStringLiteral("O link da votação é longo demais para o QR Code"),
                             QStringLiteral("Na tela Materiais, limpe o link e salve um de até 154 caracteres, "
                                            "contando o https:// (letras acentuadas e símbolos contam como dois ou "
                                            "mais)")};
  const struct {
    int usarlink;
    QString link;
    bool recusa;
  } estados[] = {{1, longo, true}, {0, longo, false}, {1, cabe, false}};
  for (const auto& e : estados) {
    d->E(QStringLiteral("UPDATE votacao SET usarlink = :u, link = :l, tlink = 'Acesse', QRcode = :q WHERE id_votacao = :v"),
         {{QStringLiteral("u"), e.usarlink},
          {QStringLiteral("l"), e.link},
          {QStringLiteral("q"), QRCodePngStream(cabe, 512)},
          {QStringLiteral("v"), v}});
    for (const Caso& c : casos) {
      SCOPED_TRACE(testing::Message() << c.nome << " usarlink " << e.usarlink << " link " << e.link.size());
      dialogos.d.linhas.clear();
      falsos.pedidos.clear();
      chamadas.clear();
      TOpcoesImpressao o = Opcoes();
      const TResultadoEmissao r = c.emitir(o);
      // A refusal shows one message before any question and calls no builder.
      if (e.recusa) {
        EXPECT_EQ(r, TResultadoEmissao::Recusada);
        ASSERT_EQ(dialogos.d.linhas.size(), 1u);
        EXPECT_EQ(dialogos.d.linhas[0].tipo, QStringLiteral("mensagem"));
        EXPECT_EQ(dialogos.d.linhas[0].textos, aviso);
        EXPECT_TRUE(falsos.pedidos.empty());
        EXPECT_TRUE(chamadas.empty());
      } else {
        // Not refused: the empty answer queue cancels the one question.
        EXPECT_EQ(r, TResultadoEmissao::Cancelada);
        EXPECT_EQ(dialogos.d.linhas.size(), 0u);
        EXPECT_EQ(falsos.pedidos.size(), 1u);
      }
    }
  }
  // Across all states and emissions, nothing was written and nothing was opened.
  EXPECT_TRUE(Arquivos(pasta).isEmpty());
  EXPECT_TRUE(abertos.isEmpty());
}

namespace {

// What a folder holds: every entry with its bytes (or its link's target) and mode, a folder as "<pasta>".
std::string RetratoDaPasta(const QString& p) {
  // Like retrato above, but a link is shown by its target, so a link replaced by a file would show
  // up.
  QStringList r;
  for (const QString& n :
       QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString a = p + QLatin1Char('/') + n;
    struct stat st {};
    // lstat keeps a link from being followed, so its own mode and type are read.
    EXPECT_EQ(::lstat(QFile::encodeName(a).constData(), &st), 0);
    QString o;
    if (S_ISDIR(st.st_mode))
      o = QStringLiteral("<pasta>");
    else if (S_ISLNK(st.st_mode))
      o = QStringLiteral("-> ") + QFileInfo(a).symLinkTarget();
    else
      o = QString::fromLatin1(Ler(a).toHex());
    r << n + QLatin1Char(' ') + QString::number(st.st_mode & 07777, 8) + QLatin1Char(' ') + o;
  }
  return r.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A folder emission follows the rule of a single document: a picture over a read-only file is refused
// with the same words, the folder left as it was; a picture whose name is a link has the file it points
// to written (its mode kept, or made when absent), the link staying a link.
TEST_F(Emissao, EmissaoEmPastaRecusaSomenteLeituraEGravaODestinoDoLink) {
  const qint64 v = NovaVotacao(QStringLiteral("Lote"));
  const qint64 c = NovoCargo(v, QStringLiteral("Cargo"), 1);
  for (const char* n : {"1", "2"}) NovoConcorrente(c, QString::fromLatin1(n));
  const QString um = QStringLiteral("CRV_Lote_Concorrente_Cargo_1.png");
  const QString dois = QStringLiteral("CRV_Lote_Concorrente_Cargo_2.png");

  const QString alvo = apoio::NovaPasta(QStringLiteral("leitura"));
  Escrever(alvo + QLatin1Char('/') + dois, "do usuário");
  // The second picture is read-only; the first, which would be new, must not be left behind
  // either.
  ASSERT_EQ(::chmod(QFile::encodeName(alvo + QLatin1Char('/') + dois).constData(), 0444), 0);
  const std::string antes = RetratoDaPasta(alvo);
  falsos.respostas = {alvo};
  TOpcoesImpressao o = Opcoes();
  // The refusal comes with the same words as for a single document.
  EXPECT_EQ(EmitirPostagensConcorrentes(v, c, o), TResultadoEmissao::Falhou);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Arquivo: ") + alvo + QLatin1Char('/') + dois));
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Motivo: o arquivo é somente para leitura")));
  EXPECT_EQ(RetratoDaPasta(alvo), antes);
  EXPECT_TRUE(abertos.isEmpty());

  const QString raiz = apoio::NovaPasta(QStringLiteral("links"));
  const QString saida = raiz + QStringLiteral("/saida");
  const QString fotos = raiz + QStringLiteral("/fotos");
  ASSERT_TRUE(QDir().mkpath(saida));
  ASSERT_TRUE(QDir().mkpath(fotos));
  Escrever(fotos + QStringLiteral("/Foto de Ana.png"), "antiga");
  ASSERT_EQ(::chmod(QFile::encodeName(fotos + QStringLiteral("/Foto de Ana.png")).constData(), 0640), 0);
  // One link relative to an older picture, one absolute to a name not yet there.
  ASSERT_EQ(::symlink("../fotos/Foto de Ana.png", QFile::encodeName(saida + QLatin1Char('/') + um).constData()), 0);
  // An absolute link to a name in fotos that does not exist yet.
  ASSERT_EQ(::symlink(QFile::encodeName(fotos + QStringLiteral("/Foto de Beto.png")).constData(),
                      QFile::encodeName(saida + QLatin1Char('/') + dois).constData()),
            0);
  const std::string links = RetratoDaPasta(saida);
  dialogos.d.linhas.clear();
  falsos.respostas = {saida};
  TOpcoesImpressao o2 = Opcoes();
  // The relative link resolves from saida, so "../fotos" reaches the sibling folder.
  ASSERT_EQ(EmitirPostagensConcorrentes(v, c, o2), TResultadoEmissao::Concluida);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 0);
  EXPECT_EQ(abertos, QStringList{saida + QLatin1Char('/')});
  // Both links are still links with the same targets.
  EXPECT_EQ(RetratoDaPasta(saida), links);
  EXPECT_EQ(QDir(fotos).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{QStringLiteral("Foto de Ana.png"), QStringLiteral("Foto de Beto.png")}));
  // The picture behind each link was written, and the one that was missing was created.
  for (const char* n : {"/Foto de Ana.png", "/Foto de Beto.png"})
    EXPECT_EQ(Ler(fotos + QString::fromUtf8(n)).mid(1, 3), QByteArray("PNG")) << n;
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(fotos + QStringLiteral("/Foto de Ana.png")).constData(), &st), 0);
  // The older picture behind the link keeps its 0640 mode.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A document or a picture saved over a name that is a link to a place whose folder is missing: the one
// error names the file chosen and, as the reason, the folder the link points to, with its path; nothing
// is written nor opened and the link stays as it was.
TEST_F(Emissao, AtalhoParaPastaQueNaoExisteDizQualPasta) {
  const qint64 v = NovaVotacao(QStringLiteral("Lote"));
  NovoConcorrente(NovoCargo(v, QStringLiteral("Cargo"), 1), QStringLiteral("1"));
  struct Caso {
    const char* caso;
    QString nome;  // the link in the folder chosen
    bool escolheAPasta;
    std::function<TResultadoEmissao(TOpcoesImpressao&)> emitir;
  };
  const Caso casos[] = {
      {"PDF", QStringLiteral("Convocacao.pdf"), false, [&](TOpcoesImpressao& o) { return EmitirEditalConvocacao(v, 0, o); }},
      {"PNG", QStringLiteral("Story.png"), false, [&](TOpcoesImpressao& o) { return EmitirStory(v, o); }},
      {"imagens numa pasta", QStringLiteral("CRV_Lote_Concorrente_Cargo_1.png"), true,
       [&](TOpcoesImpressao& o) { return EmitirPostagensConcorrentes(v, 0, o); }},
  };
  // The folder chosen is a plain folder, or itself a link (Documentos -> ../disco/real): then the link's
  // ".." goes up from the real folder, as the system goes, never to the "faltando" beside "Documentos".
  for (const bool pastaAtalho : {false, true})
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.caso) + (pastaAtalho ? ", pasta que é um atalho" : ""));
      const QString base = apoio::NovaPasta(QStringLiteral("atalho"));
      // In the plain case, the link points into base/naoexiste, which is never created.
      QString alvo = base, pastaQueFalta = base + QStringLiteral("/naoexiste");
      QByteArray aponta = "naoexiste/alvo.pdf";
      if (pastaAtalho) {
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/disco/real")));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/usuario/faltando")));
        alvo = base + QStringLiteral("/usuario/Documentos");
        ASSERT_EQ(::symlink("../disco/real", QFile::encodeName(alvo).constData()), 0);
        // Resolved from disco/real, where the folder link leads, "../faltando" is disco/faltando.
        // The "faltando" under usuario exists, so reporting it instead would be wrong.
        aponta = "../faltando/alvo.pdf";
        pastaQueFalta = base + QStringLiteral("/disco/faltando");
      }
      const QString atalho = alvo + QLatin1Char('/') + c.nome;
      // The link is made inside the chosen folder, so in the second case it sits in disco/real.
      ASSERT_EQ(::symlink(aponta.constData(), QFile::encodeName(atalho).constData()), 0);
      // Snapshots both the base and the chosen folder, so a change to either shows.
      const std::string antes = RetratoDaPasta(base) + " / " + RetratoDaPasta(alvo);
      dialogos.d.linhas.clear();
      // The folder emission is answered with the folder; the others are answered with the link
      // itself.
      falsos.respostas = {c.escolheAPasta ? alvo : atalho};
      TOpcoesImpressao o = Opcoes();
      EXPECT_EQ(c.emitir(o), TResultadoEmissao::Falhou);
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 0);
      // The error names the link the user chose, not where it points.
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Arquivo: ") + atalho + QLatin1Char('\n')));
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"),
                                     QStringLiteral("\nMotivo: o arquivo é um atalho, e a pasta para onde ele aponta não existe: ") +
                                         pastaQueFalta))
          << qPrintable(dialogos.d.linhas.empty() ? QString() : dialogos.d.linhas[0].textos.join(QLatin1Char('|')));
      // The generic missing-folder reason must not appear in place of the link's reason.
      EXPECT_FALSE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Motivo: a pasta não existe")));
      EXPECT_EQ(RetratoDaPasta(base) + " / " + RetratoDaPasta(alvo), antes);
      EXPECT_TRUE(abertos.isEmpty());
    }
}

// An ordinary user in a folder shared with others (open to all, or a group's folder with the set-group
// bit): another user's 0644 document or picture is refused with the words of a read-only file and left
// as it was; the user's own are written.
TEST_F(Emissao, ArquivosDeOutroUsuarioNaPastaCompartilhadaRecusados) {
  // Each shared folder is tried in turn as a plain user who belongs to this group.
  constexpr gid_t kGrupo = apoio::kGrupoCompartilhado;
  for (const auto& c : apoio::kPastasCompartilhadas) {
    SCOPED_TRACE(c.nome);
    const apoio::PastaCompartilhada pasta(c.modo, c.grupo);
    // If the shared folder could not be prepared, this case stops here.
    ASSERT_TRUE(pasta.Pronta());
    const QString ata = pasta.Caminho() + QStringLiteral("/Ata.pdf");
    const QString foto = pasta.Caminho() + QStringLiteral("/CRV_Lote_Concorrente_Cargo_1.png");
    for (const QString& a : {ata, foto}) {
      Escrever(a, "do outro usuário");
      // The other user's files, readable by all but writable only by their owner.
      ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0644), 0);
    }
    const QString minhaAta = pasta.Caminho() + QStringLiteral("/Minha ata.pdf");
    const QString minhaFoto = pasta.Caminho() + QStringLiteral("/CRV_Lote_Concorrente_Cargo_2.png");
    // The lambda runs as an ordinary user; its return value comes back in saida, and tornouSe
    // tells whether the switch happened.
    const apoio::TSaidaComoUsuario r = apoio::ComoUsuarioComum(
        [&] {
          QStringList vistos;
          // Each attempt records "gravado" or the text of the ErroDocumento that it raised, in
          // attempt order.
          auto tentar = [&](const std::function<void()>& f) {
            try {
              f();
              vistos << QStringLiteral("gravado");
            } catch (const ErroDocumento& e) {
              vistos << e.Texto();
            }
          };
          tentar([&] { GravarArquivoSeguro(ata, "meu"); });
          tentar([&] {
            TEmissaoEmPasta emissao;
            emissao.Gravar(emissao.Reservar(foto), "minha");
            emissao.Concluir();
          });
          tentar([&] {
            // Written twice, so the user's own file is shown to be replaceable and not only
            // creatable.
            GravarArquivoSeguro(minhaAta, "meu");
            GravarArquivoSeguro(minhaAta, "meu de novo");
          });
          tentar([&] {
            // Two full emissions in a row over the user's own picture.
            for (const char* d : {"minha", "minha de novo"}) {
              TEmissaoEmPasta emissao;
              emissao.Gravar(emissao.Reservar(minhaFoto), d);
              emissao.Concluir();
            }
          });
          return vistos.join(QLatin1Char('|')).toStdString();
        },
        {kGrupo});
    // Without the switch to the ordinary user, the checks would mean nothing.
    ASSERT_TRUE(r.tornouSe);
    const QString recusa = QStringLiteral("Não foi possível gravar o arquivo.\nArquivo: %1\nMotivo: o arquivo é somente para leitura");
    // The other user's document and picture are both refused with the read-only words; both of the
    // user's own attempts succeed.
    EXPECT_EQ(QString::fromStdString(r.saida), QStringList({recusa.arg(ata), recusa.arg(foto), QStringLiteral("gravado"),
                                                            QStringLiteral("gravado")})
                                                   .join(QLatin1Char('|')));
    EXPECT_EQ(Ler(ata), QByteArray("do outro usuário"));
    EXPECT_EQ(Ler(foto), QByteArray("do outro usuário"));
    EXPECT_EQ(Ler(minhaAta), QByteArray("meu de novo"));
    EXPECT_EQ(Ler(minhaFoto), QByteArray("minha de novo"));
    EXPECT_EQ(QDir(pasta.Caminho()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("Ata.pdf"), QStringLiteral("CRV_Lote_Concorrente_Cargo_1.png"),
                           QStringLiteral("CRV_Lote_Concorrente_Cargo_2.png"), QStringLiteral("Minha ata.pdf")}));
  }
}

// A folder emission that fails at one picture and then cannot put back some of the user's older
// pictures it had replaced (the disk failing again): each of those is moved to a visible name beside its
// own, "<name> (anterior).png" (never over a file already there), or left under its hidden name when
// even that fails; the one message names exactly those files and where each is now; every other older
// picture is back and no other hidden file is left.
TEST_F(Emissao, EmissaoEmPastaQueNaoDesfazDizOndeFicaramOsAnteriores) {
  constexpr int kImagens = 6;
  // Where an older picture ends up: under its visible "(anterior)" name or under its hidden
  // temporary name.
  enum TFim { Visivel, Oculto };
  const struct {
    const char* nome;
    int falha;                              // the picture that cannot be put in place (0 is the first)
    std::vector<std::pair<int, TFim>> fora;  // the older pictures that do not come back
    bool anteriorJaExiste = false;           // "<name> (anterior).png" is the user's file already
  } casos[] = {
      {"um volta a outro nome", 3, {{1, Visivel}}},
      {"o primeiro fica oculto", 2, {{0, Oculto}}},
      {"dois, um de cada", 5, {{1, Oculto}, {4, Visivel}}},
      {"o nome de anterior já usado", 4, {{2, Visivel}}, true},
  };
  // %1 takes the picture's 1-based place.
  const QString base = QStringLiteral("CRV_Lote_Concorrente_Cargo_%1");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QString alvo = apoio::NovaPasta(QStringLiteral("desfazer"));
    auto arquivo = [&](int i, const QString& resto = QStringLiteral(".png")) {
      return alvo + QLatin1Char('/') + base.arg(i + 1) + resto;
    };
    // Every name already holds an older picture, so putting each new one in place is an exchange.
    for (int i = 0; i < kImagens; ++i) Escrever(arquivo(i), "antiga " + QByteArray::number(i));
    // The user's own file takes the first "(anterior)" name, pushing the older picture to
    // "(anterior 2)".
    if (c.anteriorJaExiste) Escrever(arquivo(c.fora[0].first, QStringLiteral(" (anterior).png")), "do usuário");
    // The renames, one by one: each picture put in place is one exchange (every name holds an older
    // one); then, taken back in the reverse order, one exchange each; one that fails is tried as a plain
    // rename, then as a rename to a visible name (the next one when that name is taken).
    std::vector<int> falhas{c.falha + 1};
    // Counts the renames in order from 1. Pictures 0 to falha − 1 are put in place by renames 1 to
    // falha, and rename falha + 1 fails. For falha 3 that is rename 4.
    int n = c.falha + 1;
    // Walks back over the pictures already placed, newest first, numbering each rename. For falha
    // 3 with picture 1 visible: 5 returns picture 2; 6 and 7 fail for picture 1; 8 is its visible
    // name; 9 returns picture 0; so n ends at 9.
    for (int i = c.falha - 1; i >= 0; --i) {
      ++n;  // the exchange back
      // Only the pictures listed in fora fail their way back.
      const auto f = std::find_if(c.fora.begin(), c.fora.end(), [&](const auto& x) { return x.first == i; });
      if (f == c.fora.end()) continue;
      falhas.push_back(n);
      falhas.push_back(++n);  // the plain rename
      ++n;                    // to the visible name
      // The taken "(anterior)" name counts as one more attempt before "(anterior 2)".
      if (c.anteriorJaExiste) ++n;  // taken: the next one
      // A picture left hidden also fails its rename to the visible name.
      if (f->second == Oculto) falhas.push_back(n);
    }
    TEmissaoEmPasta emissao;
    // All six are written before any failure is armed, so only Concluir's renames are counted.
    for (int i = 0; i < kImagens; ++i) emissao.Gravar(emissao.Reservar(arquivo(i)), "nova " + QByteArray::number(i));
    FalharRenomeacoesDaEmissao(falhas);
    QString texto;
    try {
      emissao.Concluir();
      ADD_FAILURE() << "the emission must fail";
    } catch (const ErroDocumento& e) {
      texto = e.Texto();
    }
    // The emission made exactly the renames counted above, no more and no fewer.
    EXPECT_EQ(RenomeacoesDaEmissao(), n);
    FalharRenomeacoesDaEmissao({});
    // The message lists the picture that failed, the reason, then a heading in the singular or
    // plural by how many older pictures did not return.
    QStringList esperado{QStringLiteral("Não foi possível gravar as imagens."), QStringLiteral("Arquivo: ") + arquivo(c.falha),
                         QStringLiteral("Motivo: falha do disco"),
                         c.fora.size() == 1 ? QStringLiteral("A versão anterior deste arquivo não voltou ao lugar:")
                                            : QStringLiteral("As versões anteriores destes arquivos não voltaram ao lugar:")};
    // Every final name, plus the user's "(anterior)" file, plus wherever each older picture that
    // did not return now sits.
    QStringList restantes;  // the names in the folder afterwards
    for (int i = 0; i < kImagens; ++i) restantes << base.arg(i + 1) + QStringLiteral(".png");
    if (c.anteriorJaExiste) restantes << base.arg(c.fora[0].first + 1) + QStringLiteral(" (anterior).png");
    // The hidden ones are named first.
    for (const TFim fim : {Oculto, Visivel}) {
      // The hidden ones are listed before the visible ones, each as "<name>.png: agora em <path>".
      for (const auto& [i, f] : c.fora) {
        if (f != fim) continue;
        QString onde;
        if (f == Visivel) {
          // The visible name sits beside the picture's own name; it is "(anterior 2)" when the
          // user already holds "(anterior)".
          onde = arquivo(i, c.anteriorJaExiste ? QStringLiteral(" (anterior 2).png") : QStringLiteral(" (anterior).png"));
        } else {
          // A hidden older picture is found by its bytes among the folder's temporaries.
          const QStringList ocultos =
              QDir(alvo).entryList({QStringLiteral(".crv-*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
          for (const QString& o : ocultos)
            if (Ler(alvo + QLatin1Char('/') + o) == "antiga " + QByteArray::number(i)) onde = alvo + QLatin1Char('/') + o;
          ASSERT_FALSE(onde.isEmpty()) << "the older picture " << i << " is gone";
        }
        EXPECT_EQ(Ler(onde), "antiga " + QByteArray::number(i)) << onde.toStdString();
        esperado << base.arg(i + 1) + QStringLiteral(".png: agora em ") + onde;
        restantes << QFileInfo(onde).fileName();
      }
    }
    // The whole message must match, line for line.
    EXPECT_EQ(texto, esperado.join(QLatin1Char('\n')));
    restantes.sort();
    QStringList naPasta = QDir(alvo).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    naPasta.sort();
    // No other hidden file is left: the folder holds exactly the expected names.
    EXPECT_EQ(naPasta, restantes);
    for (int i = 0; i < kImagens; ++i) {
      // A picture whose older version did not return keeps the new one at its name; every other
      // name holds the older picture again.
      const bool foi = std::any_of(c.fora.begin(), c.fora.end(), [&](const auto& x) { return x.first == i; });
      // Not back: the name holds the new picture, put there before the failure.
      EXPECT_EQ(Ler(arquivo(i)), (foi ? "nova " : "antiga ") + QByteArray::number(i)) << i;
    }
    // The user's own "(anterior)" file is left untouched.
    if (c.anteriorJaExiste) {
      EXPECT_EQ(Ler(arquivo(c.fora[0].first, QStringLiteral(" (anterior).png"))), QByteArray("do usuário"));
    }
  }
}
