/*
 * Emits the election's documents and the pictures for social networks. Every public Emitir*
 * function runs inside Protegida, loads the print options from the election row, and refuses when
 * the printed link cannot fit a QR code. It then builds the document through Gerar, which uses the
 * test generator when one is set, asks the dialogs for a file or a folder, renders to PDF or PNG
 * and opens the result. The folder emissions (candidate pictures, winner pictures and
 * participants) render PNG pages whose bytes are written in background threads through a
 * TEmissaoEmPasta. That object puts every file in place only after all of them were written.
 * Beside these are the database lookups, the option loading, the standard header set-up and the
 * poster blocks (logo header, fitted text, link caption with its QR code) that the document
 * builders share.
 */
#include "documents/uimpressaociranduvel.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/udat.h"
#include "core/udialogo.h"
#include "core/ulog.h"
#include "core/uqrcode.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "core/uapuracao.h"
#include "documents/ugravacao.h"
#include "documents/urenderizadorpdf.h"
#include "documents/urenderizadorpng.h"

// Copied into every document header by PreparacaoPadrao, and used as the middle part of the file
// name of the voter titles.
QString InstituicaoAtual;
// Copied into every document header by PreparacaoPadrao; empty means the poster header draws no
// system line.
QString LinhaSistemaAtual;

namespace {

// Null until DefinirDialogosDocumentos is called. While it is null, every emission that needs a
// file name or folder returns Cancelada.
IDialogosDocumentos* g_dialogos = nullptr;
// When set, Gerar hands it the call description instead of running the real builder, so tests get
// documents without the database builders.
TGeradorDeTeste g_geradorTeste;

// Throws instead of dereferencing a null Dtm. Protegida then shows the message as a plain
// std::exception.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// The single named parameter ":id" that every query of this file binds.
TParametros Id(qint64 id) { return {{QStringLiteral("id"), id}}; }

// First column of the first row, or an invalid QVariant without a row.
QVariant Primeiro(const QString& sql, qint64 id) {
  // The shared query is closed once the value is read, so the next lookup can reuse it. Callers
  // tell "no row" apart with isValid.
  TDtm& d = D();
  d.P(sql, Id(id));
  QVariant v;
  if (!d.Query.Eof()) v = d.Query.Field(0).Valor();
  d.Query.Close();
  return v;
}

// One integer per row, in the order the SQL gives. No row gives an empty vector.
std::vector<qint64> Ids(const QString& sql, qint64 id) {
  TDtm& d = D();
  d.P(sql, Id(id));
  std::vector<qint64> r;
  while (!d.Query.Eof()) {
    r.push_back(d.Query.Field(0).AsInteger());
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

// A title made only of spaces counts as missing. A real title is returned as stored, without
// trimming.
QString TituloOu(qint64 idVotacao, const QString& padrao) {
  const QString t = ObterTituloVotacao(idVotacao);
  return t.trimmed().isEmpty() ? padrao : t;
}

// Closes the progress box on every way out.
struct TProgresso {
  // Set only once the box was shown, so an emission run without progress never closes a box it did
  // not open.
  bool ativo = false;
  void Mostrar() {
    MostrarProgresso(QStringLiteral("Gerando"));
    ativo = true;
  }
  ~TProgresso() {
    if (ativo) FecharProgresso();
  }
};

// The options of an emission, read from the election. False, with the message, when the election's
// link is printed but is too long for the QR code: no document prints a code of part of it, nor one
// too dense to read.
bool CarregarOpcoesDaEmissao(qint64 idVotacao, TOpcoesImpressao& op) {
  // op.Cor is passed as the election colour, so the caller's colour is kept while the link fields
  // are reloaded.
  CarregarOpcoesImpressao(idVotacao, op, op.Cor);
  // The emission goes on when the link is not used, is blank, or fits. Only a link that is used
  // and too long shows the message.
  if (!op.UsarLink || op.Link.trimmed().isEmpty() || CabeNoQRCode(op.Link)) return true;
  Mensagem(QStringLiteral("Não foi possível gerar o documento"),
           QStringLiteral("O link da votação é longo demais para o QR Code"),
           QStringLiteral("Na tela Materiais, limpe o link e salve um de ") + TextoLimiteLinkQr());
  return false;
}

// The test generator receives the description of the call (generator name and ids). The real
// builder runs only when no test generator is set.
TDocumentoPtr Gerar(const TChamadaGerador& c, TOpcoesImpressao& op, const std::function<TDocumentoPtr()>& real) {
  if (g_geradorTeste) return g_geradorTeste(c, op);
  return real();
}

// A document or folder written whole that no program opened: the file is there, the user is told where.
class ErroAbertura : public ErroDocumento {
 public:
  using ErroDocumento::ErroDocumento;
};

// The log entry is tagged with the emission's name, then the same text is shown to the user.
void MostrarFalhaDaEmissao(const char* onde, const std::exception& e) {
  const QString texto = QString::fromUtf8(e.what());
  RegistrarLogSistema(QStringLiteral("documento.emissao_falha | ") + QString::fromUtf8(onde), texto);
  Dialogos().MostrarErro(texto);
}

// Runs an emission; a failure is shown once (a database failure was already shown) and logged.
TResultadoEmissao Protegida(const char* onde, const std::function<TResultadoEmissao()>& fn) {
  // ErroAbertura must be caught before std::exception, because it derives from it. It becomes
  // NaoAberta, which tells the caller the file exists but was not opened.
  try {
    return fn();
  } catch (const ErroAbertura& e) {
    MostrarFalhaDaEmissao(onde, e);
    return TResultadoEmissao::NaoAberta;
  } catch (const ErroBanco& e) {
    // A database error already shown to the user is not shown again. Either way the result falls
    // through to Falhou.
    if (!e.Mostrado())
      AvisarFalhaDoBanco(QStringLiteral("documento.erro_banco | ") + QString::fromUtf8(onde),
                         QStringLiteral("Erro ao acessar banco de dados."), e);
  } catch (const std::exception& e) {
    MostrarFalhaDaEmissao(onde, e);
  }
  return TResultadoEmissao::Falhou;
}

// Opens the document written, or the folder of the pictures written, with the computer's program.
void Abrir(const QString& alvo) {
  // The folder case puts its cleaned absolute path in the first line and leaves the file empty, so
  // the message has no "Arquivo:" line.
  if (AbrirNoWindows(alvo)) return;
  if (QFileInfo(alvo).isDir())
    throw ErroAbertura(QStringLiteral("Não foi possível abrir a pasta das imagens geradas.\nPasta: ") +
                           QDir::cleanPath(QFileInfo(alvo).absoluteFilePath()),
                       QString(), QStringLiteral("nenhum programa aceitou abri-la"));
  throw ErroAbertura(QStringLiteral("Não foi possível abrir o documento gerado."), alvo,
                     QStringLiteral("nenhum programa aceitou abri-lo"));
}

// Steps 5 to 9 of a single-file emission, once the options, title and extra part are known.
TResultadoEmissao EmitirArquivoUnico(TOpcoesImpressao& op, const TChamadaGerador& chamada,
                                     const std::function<TDocumentoPtr()>& real, const QString& tipo,
                                     const QString& meio, const QString& extra, bool progresso) {
  // The document is generated before the save dialog, so a builder that gives nothing returns
  // SemDocumento without asking the user for a name.
  TDocumentoPtr doc = Gerar(chamada, op, real);
  if (!doc) return TResultadoEmissao::SemDocumento;
  IDialogosDocumentos* dlg = DialogosDocumentos();
  QString arquivo;
  // No dialogs, a refused dialog, or a blank name all give Cancelada, and the generated document
  // is dropped unwritten.
  if (!dlg || !dlg->SalvarDocumentoComo(meio, tipo, extra, op.Formato, arquivo) || arquivo.trimmed().isEmpty())
    return TResultadoEmissao::Cancelada;
  std::unique_ptr<IRenderizadorRelatorio> r;
  // Formato 0 renders PDF; any other value renders PNG.
  if (op.Formato == 0)
    r = std::make_unique<TRenderizadorPDF>();
  else
    r = std::make_unique<TRenderizadorPNG>();
  r->DefinirArquivo(arquivo);
  {
    // The block scope closes the progress box before Abrir runs, and also when Renderizar throws.
    TProgresso p;
    if (progresso) p.Mostrar();
    doc->Renderizar(*r);
  }
  doc.reset();
  // Throws ErroAbertura when no program opens the file; Protegida turns that into NaoAberta while
  // the written file stays.
  Abrir(arquivo);
  return TResultadoEmissao::Concluida;
}

// An orientacao of -1 keeps the orientation loaded with the options. Cartaz and Cabine pass 1.
TResultadoEmissao EmitirSimples(const char* onde, qint64 idVotacao, int formato, TOpcoesImpressao& op,
                                const QString& tipo, const QString& gerador,
                                TDocumentoPtr (*real)(qint64, TOpcoesImpressao&), int orientacao = -1) {
  return Protegida(onde, [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    op.Formato = formato;
    if (orientacao >= 0) op.Orientacao = orientacao;
    const QString titulo = TituloOu(idVotacao, QStringLiteral("Votação"));
    TChamadaGerador c;
    c.Gerador = gerador;
    c.IdVotacao = idVotacao;
    // Simple documents have no extra name part, so the file is named from the type and the title
    // only.
    return EmitirArquivoUnico(op, c, [&] { return real(idVotacao, op); }, tipo, titulo, QString(), false);
  });
}

QString PastaComBarra(const QString& pasta) {
  // For example, " C:\saida " becomes "C:/saida/", so file names can be appended directly with
  // '/'.
  QString p = QDir::fromNativeSeparators(pasta.trimmed());
  if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

// A chosen folder must exist and be a folder: pictures are never written next to nothing.
void ConferirPasta(const QString& pasta) {
  // Checked after the trailing slash was added. A missing path and a file both refuse the emission
  // before anything is written.
  const QFileInfo info(pasta);
  if (!info.exists() || !info.isDir())
    throw ErroDocumento(QStringLiteral("Não foi possível gravar as imagens."), pasta,
                        QStringLiteral("a pasta escolhida não existe ou não é uma pasta"));
}

// Threads that encode and write the pictures of a folder emission while the next one is painted.
int ThreadsDeGravacao() { return std::clamp(QThread::idealThreadCount() - 1, 1, 4); }

// Candidate and winner pictures of the positions, one file per candidate.
TResultadoEmissao EmitirPostagensPorConcorrente(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& op,
                                                bool vencedores, bool ponderado) {
  // Runs inside Protegida through the public emitters, so its exceptions become shown failures.
  // The pictures are always PNG.
  if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
  op.Formato = 1;
  const QString titulo = TituloOu(idVotacao, QStringLiteral("Votacao"));
  const std::vector<qint64> cargos = CargosDaEmissao(idVotacao, idCargo);
  // With no position there is nothing to write: no folder is asked for and the result is
  // Concluida.
  if (cargos.empty()) return TResultadoEmissao::Concluida;
  IDialogosDocumentos* dlg = DialogosDocumentos();
  QString pasta;
  const QString legenda = vencedores ? QStringLiteral("Escolha a pasta para salvar os vencedores")
                                     : QStringLiteral("Escolha a pasta para salvar as divulgações");
  if (!dlg || !dlg->EscolherPastaSaida(legenda, pasta) || pasta.trimmed().isEmpty())
    return TResultadoEmissao::Cancelada;
  pasta = PastaComBarra(pasta);
  ConferirPasta(pasta);
  const QString palavra = vencedores ? QStringLiteral("Venceu") : QStringLiteral("Concorrente");
  // If anything throws before Concluir, the destructor removes every temporary file, so the chosen
  // folder keeps what it had.
  TEmissaoEmPasta emissao;  // after the renderer in unwinding: its writes end before the clean-up
  TRenderizadorPNG r;
  // Encoding and writing happen on those threads while the next picture is painted.
  // AguardarGravacoes below joins them.
  r.DefinirGravacaoEmSegundoPlano(ThreadsDeGravacao());
  r.DefinirEmissao(&emissao);
  // Keeps file names unique within this emission. Two candidates whose cleaned name and number
  // match get "_2", "_3" and so on.
  TNomesDaEmissao nomes;
  {
    TProgresso p;
    p.Mostrar();
    for (qint64 c : cargos) {
      QString nome = ObterNomeCargo(c);
      if (nome.trimmed().isEmpty()) nome = QStringLiteral("Cargo");
      // Winners: the tally's marks, with its tie at the last place (each tied card tells it).
      TTabelaCargo tabela;
      std::vector<qint64> ks;
      if (vencedores) {
        // The winners are the tally's own marks for this position, in the order the table gives
        // them.
        tabela = TabelaDosVencedoresDoCargo(idVotacao, c, ponderado);
        for (const TLinhaResultado& l : tabela.Vencedores()) ks.push_back(l.idConcorrente);
      } else {
        ks = ConcorrentesDoCargo(c);
      }
      // For candidate pictures the winner count is 0; it is only meaningful to the winner builder.
      const int w = vencedores ? QuantidadeVencedores(c) : 0;
      // Points into tabela, which lives through the whole loop over ks, so every winner card of
      // this position can see the tie.
      const TEmpateUltimaVaga* empate = vencedores && tabela.empate.Existe() ? &tabela.empate : nullptr;
      for (qint64 k : ks) {
        // A candidate without a number is named by its id instead, so the file name always has a
        // suffix.
        QString numero = NumeroDoConcorrente(k);
        if (numero.isEmpty()) numero = QString::number(k);
        const QString arquivo =
            pasta + nomes.Unico(MontarNomeDocumento(titulo, palavra, ParteExtraComSufixo(nome, numero), op.Formato));
        TChamadaGerador ch;
        ch.Gerador = vencedores ? QStringLiteral("GerarPostagemVencedor") : QStringLiteral("GerarPostagemConcorrente");
        ch.IdVotacao = idVotacao;
        ch.IdCargo = c;
        ch.IdItem = k;
        ch.Vencedores = w;
        ch.Empate = empate;
        // The test generator gets the same ids, winner count and tie pointer as the real builder.
        TDocumentoPtr doc = Gerar(ch, op, [&] {
          return vencedores ? GerarPostagemVencedor(idVotacao, c, k, w, op, empate)
                            : GerarPostagemConcorrente(idVotacao, c, k, op);
        });
        // Stops the whole emission. The folder is left untouched because the temporaries are
        // discarded when emissao is destroyed.
        if (!doc) return TResultadoEmissao::SemDocumento;
        r.DefinirArquivo(arquivo);
        doc->Renderizar(r);
      }
    }
    // Every queued write must end first, since Concluir treats a place never written as a failure
    // (ENOENT) and takes everything back.
    r.AguardarGravacoes();
    // Either every picture takes its place in the folder, or none does and ErroDocumento names the
    // file that failed.
    emissao.Concluir();
  }
  // Opened after the progress box closed. When no program opens the folder, Protegida reports
  // NaoAberta.
  Abrir(pasta);
  return TResultadoEmissao::Concluida;
}

}  // namespace

// ---- Documents of the buttons ------------------------------------------------------------------------------

QString ArtefatoDoDocumento(TDocumentoMaterial d) {
  // Each button's document maps to its artefact key. Postagem and PostagensConcorrentes share one
  // key. A value outside the cases gives an empty string.
  switch (d) {
    case TDocumentoMaterial::ResultadoPorCargo: return QStringLiteral("resultados/pdf_tabela");
    case TDocumentoMaterial::Zeressima: return QStringLiteral("resultados/zeressima");
    case TDocumentoMaterial::ListaConcorrentes: return QStringLiteral("concorrentes/listasemfoto");
    case TDocumentoMaterial::ListaComparecimento: return QStringLiteral("eleitores/presenca");
    case TDocumentoMaterial::ListaEleitores: return QStringLiteral("eleitores/listacomprovante");
    case TDocumentoMaterial::ListaEmBranco: return QStringLiteral("eleitores/listaembranco");
    case TDocumentoMaterial::EditalConvocacao: return QStringLiteral("documento/convocacao");
    case TDocumentoMaterial::AtaFinalizacao: return QStringLiteral("documento/finalizacao");
    case TDocumentoMaterial::Checklist: return QStringLiteral("documento/checklist");
    case TDocumentoMaterial::Cartaz: return QStringLiteral("divulga/cartaz");
    case TDocumentoMaterial::Cabine: return QStringLiteral("divulga/cabine");
    case TDocumentoMaterial::TitulosEleitor: return QStringLiteral("eleitores/titulo");
    case TDocumentoMaterial::Story: return QStringLiteral("divulga/stories");
    case TDocumentoMaterial::Postagem: return QStringLiteral("divulga/postagem");
    case TDocumentoMaterial::PostagensConcorrentes: return QStringLiteral("divulga/postagem");
    case TDocumentoMaterial::PostagensVencedores: return QStringLiteral("resultados/vencedor");
    case TDocumentoMaterial::Participantes: return QStringLiteral("concorrentes/listacomfoto");
  }
  return QString();
}

// ---- Dialogs ---------------------------------------------------------------------------------------------

void DefinirDialogosDocumentos(IDialogosDocumentos* d) { g_dialogos = d; }
// Null while no dialogs were set.
IDialogosDocumentos* DialogosDocumentos() { return g_dialogos; }
// An empty function turns the test generator off, because Gerar checks it for truthiness.
void DefinirGeradorDeTeste(TGeradorDeTeste g) { g_geradorTeste = std::move(g); }

// ---- Lookups -----------------------------------------------------------------------------------------------

QString ObterTituloVotacao(qint64 idVotacao) {
  // An empty string when the election has no row, since an invalid QVariant converts to an empty
  // string.
  return Primeiro(QStringLiteral("SELECT titulo_votacao FROM votacao WHERE id_votacao = :id"), idVotacao).toString();
}

QString ObterNomeCargo(qint64 idCargo) {
  const QVariant v = Primeiro(QStringLiteral("SELECT nome FROM cargo WHERE id_cargo = :id"), idCargo);
  return v.isValid() ? v.toString() : QStringLiteral("TodosCargos");
}

QString ObterNomeGrupo(qint64 idGrupo) {
  const QVariant v = Primeiro(QStringLiteral("SELECT nome FROM grupo WHERE id_grupo = :id"), idGrupo);
  return v.isValid() ? v.toString() : QStringLiteral("TodosGrupos");
}

bool ExistemVotos(qint64 idVotacao) {
  // COUNT always returns one row, so a missing election simply counts 0 votes.
  return Primeiro(QStringLiteral("SELECT COUNT(*) AS qt FROM voto WHERE id_votacao = :id"), idVotacao).toLongLong() > 0;
}

int ObterStatusVotacao(qint64 idVotacao) {
  const QVariant v = Primeiro(QStringLiteral("SELECT status FROM votacao WHERE id_votacao = :id"), idVotacao);
  // -1 for a missing election, so a status check against 0 refuses it.
  return v.isValid() ? v.toInt() : -1;
}

// ---- Options -------------------------------------------------------------------------------------------------

void NormalizarOpcoesImpressao(TOpcoesImpressao& op) {
  // Any value other than 0 or 1 falls back to 0. For example, Formato 7 becomes 0, which is PDF.
  if (op.ModoCor != 0 && op.ModoCor != 1) op.ModoCor = 0;
  if (op.Orientacao != 0 && op.Orientacao != 1) op.Orientacao = 0;
  if (op.Formato != 0 && op.Formato != 1) op.Formato = 0;
}

void CarregarOpcoesImpressao(qint64 idVotacao, TOpcoesImpressao& op, TColor corVotacao) {
  // The link fields are cleared first, so a link from an earlier election never carries over when
  // this row has usarlink off or no row exists.
  NormalizarOpcoesImpressao(op);
  op.UsarCorVotacao = true;
  op.Cor = corVotacao;
  op.UsarLink = false;
  op.Link.clear();
  op.TituloLink.clear();
  op.QRCode.clear();
  TDtm& d = D();
  d.P(QStringLiteral("SELECT usarlink, link, tlink, QRcode, titulo_votacao FROM votacao WHERE id_votacao = :id"),
      Id(idVotacao));
  if (!d.Query.Eof()) {
    // A title the caller already gave wins over the stored one.
    if (op.TituloVotacao.trimmed().isEmpty())
      op.TituloVotacao = d.Query.FieldByName(QStringLiteral("titulo_votacao")).AsString();
    // The link, its caption and the stored QR picture are loaded only when the flag is exactly 1.
    if (d.Query.FieldByName(QStringLiteral("usarlink")).AsInteger() == 1) {
      op.UsarLink = true;
      op.Link = d.Query.FieldByName(QStringLiteral("link")).AsString();
      op.TituloLink = d.Query.FieldByName(QStringLiteral("tlink")).AsString();
      const TCampo qr = d.Query.FieldByName(QStringLiteral("QRcode"));
      // A NULL stored picture leaves QRCode empty, and PreparacaoPadrao then generates one from
      // the link.
      if (!qr.IsNull()) op.QRCode = qr.AsBytes();
    }
  }
  d.Query.Close();
}

// ---- Standard set-up ----------------------------------------------------------------------------------------

TModeloParams PreparacaoPadrao(TDocumentoRelatorio& doc, const TOpcoesImpressao& op, const TDadosDocumento& dados,
                               TPaletaModelo* paletaSaida) {
  // Fills the document's metadata and footer, and returns the header parameters every template
  // shares.
  QString titulo = op.TituloVotacao.trimmed();
  if (titulo.isEmpty()) titulo = QStringLiteral("Votação");
  const TPaletaModelo paleta = PaletaDoModelo(op);
  if (paletaSaida) *paletaSaida = paleta;
  doc.Monocromatico = paleta.Monocromatico;
  QString t = dados.PadraoTitulo;
  // Only the first "%s" is replaced. For example, "Lista - %s" with the title "Eleição" gives
  // "Lista - Eleição".
  const int i = t.indexOf(QStringLiteral("%s"));
  if (i >= 0) t.replace(i, 2, titulo);
  doc.Titulo = t;
  doc.Assunto = dados.Assunto;
  doc.Autor = QStringLiteral("Ciranduvel");
  doc.PalavrasChave = dados.PalavrasChave;
  // The footer shows the link, and the header gets the link and QR, only when the flag is on and
  // the link is not blank.
  const bool comLink = op.UsarLink && !op.Link.trimmed().isEmpty();
  doc.RodapeEsquerda = QStringLiteral("Ciranduvel");
  doc.RodapeCentro = dados.RodapeCentro;
  doc.RodapeDireita = comLink ? op.Link : QString();

  TModeloParams p;
  // A4 portrait, in millimetres.
  p.Largura = 210;
  p.Altura = 297;
  p.Margens = MargensPadrao();
  p.Instituicao = InstituicaoAtual;
  p.LinhaSistema = LinhaSistemaAtual;
  p.TituloVotacao = titulo;
  p.TituloDocumento = dados.TituloCabecalho;
  p.Fonte = QStringLiteral("Arial");
  p.CorDoTexto = paleta.CorDoTexto;
  p.CorSecundaria = paleta.CorSecundaria;
  p.CorDaBorda = paleta.CorDaBorda;
  p.CorTema = paleta.CorTema;
  p.CorTemaClara = paleta.CorTemaClara;
  p.Logo = doc.AdicionarRecurso(LogoStream());
  if (comLink) {
    p.TituloLink = op.TituloLink;
    p.Link = op.Link;
    p.TextoQR = op.Link;
    // A stored picture stands for the link only while the link fits a code: a longer one was stored
    // cut, and its picture carries the cut link.
    if (!op.QRCode.isEmpty() && StreamEhPng(op.QRCode) && CabeNoQRCode(op.Link))
      p.ImagemQR = doc.AdicionarRecurso(op.QRCode);
    // Used when the stored picture is missing, is not a PNG, or belongs to a link too long for a
    // code. The code is then generated from the link.
    if (!p.ImagemQR) p.ImagemQR = doc.AdicionarRecurso(QRCodePngStream(op.Link, 512));
  }
  return p;
}

// ---- Poster blocks ---------------------------------------------------------------------------------------------

TMargens MargensCartaz() { return TMargens{10, 10, 10, 10}; }

void AdicionarImagem(TPagina* pagina, double x, double y, double largura, double altura, const QByteArray* stream) {
  // A null page or stream adds nothing.
  if (!pagina || !stream) return;
  auto* e = pagina->Novo<TElementoImagem>();
  e->X = x;
  e->Y = y;
  e->Largura = largura;
  e->Altura = altura;
  e->CarregarDeStream(stream);
}

void AdicionarLinhaCentrada(TPagina* pagina, const QString& fonte, double x, double y, double largura,
                            const QString& texto, int tamanho, bool negrito, TColor cor) {
  // Left edge of a centred line: x plus half the spare width. A 60 mm line in a 100 mm column
  // starts at x + 20.
  const double w = MedirLarguraPdfMm(fonte, tamanho, texto);
  AdicionarTexto(pagina, fonte, x + (largura - w) / 2, y, 0, texto, tamanho, negrito, 0, cor, false);
}

void AdicionarBlocoTexto(TPagina* pagina, const QString& fonte, int tamanho, double x, double y, double largura,
                         const QString& texto, TColor cor, bool negrito, int maxLinhas, double& altura,
                         bool ajustar) {
  // Reset first, so every early return reports a zero height.
  altura = 0;
  const QString t = texto.simplified();
  if (!pagina || t.isEmpty() || largura <= 0) return;
  // The line step in mm is 0.42 per point, never below 5. For example, 12 pt gives 5.04 and 10 pt
  // gives 5 instead of 4.2.
  const auto passo = [](int s) { return std::max(5.0, 0.42 * s); };
  TTextoAjustado a;
  if (ajustar) {
    // The block's box is maxLinhas lines of the full size (0: no limit): the text takes the largest
    // size at which it wraps into the lines the box holds at that size, a poster's text as large as
    // its box lets it be.
    const double caixa = maxLinhas * passo(tamanho);
    a = AjustarTextoNoBloco(fonte, t, tamanho, largura, [&](int s) {
      // Lines the box holds at size s. For example, 28 pt and 2 lines give a box of 23.52 mm; at
      // 20 pt (step 8.4) it holds 2 lines, and at 14 pt (step 5.88) it holds 4. The 1e-9 keeps an
      // exact fit from losing a line to rounding.
      return maxLinhas <= 0 ? 0 : std::max(1, static_cast<int>(std::floor(caixa / passo(s) + 1e-9)));
    });
  } else {
    // Without fitting, the text wraps at the given size with no line limit, so maxLinhas is
    // ignored.
    a = TTextoAjustado{tamanho, QuebrarEntrePalavras(t, [&](const QString& l) {
                         return MedirLarguraPdfMm(fonte, tamanho, l) <= largura;
                       })};
  }
  // Each line placed by hand where its width as printed is centred on the column: the PDF renderer
  // aligns only one-line labels, and only within its own box.
  for (int i = 0; i < a.Linhas.size(); ++i)
    AdicionarLinhaCentrada(pagina, fonte, x, y + i * passo(a.Tamanho), largura, a.Linhas[i], a.Tamanho, negrito, cor);
  // The height taken is the line count times the step of the size finally used.
  altura = a.Linhas.size() * passo(a.Tamanho);
}

void AdicionarCabecalhoCartaz(TPagina* pagina, const TCartazParams& p, double x, double y, double largura,
                              double& altura) {
  altura = 0;
  if (!pagina) return;
  // The logo square is 42 mm unless the parameters give a positive side.
  const double lado = p.LadoLogo > 0 ? p.LadoLogo : 42;
  if (p.Logo && !p.Logo->isEmpty()) {
    AdicionarImagem(pagina, x, y, lado, lado, p.Logo);
  } else {
    // Without a logo, an outlined square with the word "LOGO" keeps the layout the same.
    AdicionarRetangulo(pagina, x, y, lado, lado, 0.35, p.CorDaBorda, 0xFFFFFF, 3);
    AdicionarTexto(pagina, p.Fonte, x, y + lado / 2 - 4, lado, QStringLiteral("LOGO"), 14, true, 1, p.CorSecundaria,
                   false);
  }
  const double tx = x + lado + 8;
  // The text column starts 8 mm right of the square and is never narrower than 40 mm, even if that
  // runs past largura.
  const double tw = std::max(40.0, largura - (lado + 8));
  double ty = y + 2;
  double h1 = 0;
  const QString inst = p.Instituicao.trimmed().isEmpty() ? QStringLiteral("Instituição") : p.Instituicao.trimmed();
  AdicionarBlocoTexto(pagina, p.Fonte, 28, tx, ty, tw, inst, p.CorDoTexto, true, 2, h1);
  ty += h1 + 2;
  if (!p.LinhaSistema.trimmed().isEmpty()) {
    double h2 = 0;
    AdicionarBlocoTexto(pagina, p.Fonte, 14, tx, ty, tw, p.LinhaSistema.trimmed(), p.CorSecundaria, true, 1, h2);
    ty += h2;
  }
  // The header is at least as tall as the logo square, even when the text is shorter.
  altura = std::max(lado, ty - y);
}

void AdicionarBlocoLink(TPagina* pagina, const TCartazParams& p, double x, double y) {
  if (!pagina || !p.UsarLink) return;
  // The QR square is 34 mm unless the parameters give a positive side.
  const double lado = p.LadoQR > 0 ? p.LadoQR : 34;
  const QString legenda = p.TituloLink.trimmed().isEmpty() ? QStringLiteral("Acesse") : p.TituloLink.trimmed();
  // The caption, centred over the square, may be up to three squares wide, kept inside the page's
  // margins (moved left from the right margin when it must), and takes the 7 mm above the square: the
  // largest size from 12 points at which it wraps into the lines that height holds, each line measured
  // as the PDF prints it.
  const double esquerda = p.Margens.Esquerda, direita = pagina->Largura - p.Margens.Direita;
  const double centro = x + lado / 2;
  constexpr double kAlturaLegenda = 6.5;
  const TTextoAjustado a =
      AjustarTextoNoBloco(p.Fonte, legenda.simplified(), 12, std::min(3 * lado, direita - esquerda), [](int t) {
        // Lines that fit in 6.5 mm at size t, but always at least one, so a long caption still
        // prints one line.
        return std::max(1, static_cast<int>(std::floor(kAlturaLegenda / PassoLinhaMm(t) + 1e-9)));
      });
  for (int i = 0; i < a.Linhas.size(); ++i) {
    const double w = MedirLarguraPdfMm(p.Fonte, a.Tamanho, a.Linhas[i]);
    // Centred on the square, pushed left to end at the right margin, and never before the left
    // margin. For example, right edge 200, centre 195 and width 40 give 160.
    const double xl = std::max(esquerda, std::min(centro - w / 2, direita - w));
    AdicionarTexto(pagina, p.Fonte, xl, y - 7 + i * PassoLinhaMm(a.Tamanho), 0, a.Linhas[i], a.Tamanho, true, 0,
                   p.CorSecundaria, false);
  }
  // A stored or generated picture is preferred. Otherwise a QR element is drawn from the text, and
  // with neither only the caption appears.
  if (p.ImagemQR && !p.ImagemQR->isEmpty()) {
    AdicionarImagem(pagina, x, y, lado, lado, p.ImagemQR);
  } else if (!p.TextoQR.trimmed().isEmpty()) {
    auto* e = pagina->Novo<TElementoQRCode>();
    e->X = x;
    e->Y = y;
    e->Tamanho = lado;
    e->Texto = p.TextoQR;
  }
}

// ---- Helpers of the folder emissions ----------------------------------------------------------------------------

std::vector<qint64> CargosDaEmissao(qint64 idVotacao, qint64 idCargo) {
  // A positive id emits only that position. Otherwise every position of the election is used, in
  // display order with the id breaking ties.
  if (idCargo >= 1) return {idCargo};
  return Ids(QStringLiteral("SELECT id_cargo FROM cargo WHERE id_votacao = :id ORDER BY ordem_exibicao, id_cargo"),
             idVotacao);
}

std::vector<qint64> ConcorrentesDoCargo(qint64 idCargo) {
  return Ids(QStringLiteral("SELECT id_concorrente FROM concorrente WHERE id_cargo = :id ORDER BY id_concorrente"),
             idCargo);
}

QString NumeroDoConcorrente(qint64 idConcorrente) {
  // Trimmed, and empty when the candidate has no row, so the caller can fall back to the id.
  return Primeiro(QStringLiteral("SELECT numero FROM concorrente WHERE id_concorrente = :id"), idConcorrente)
      .toString()
      .trimmed();
}

int QuantidadeVencedores(qint64 idCargo) {
  // A NULL count becomes 1, a missing position gives 1, and any value below 1 is raised to 1.
  const QVariant v = Primeiro(QStringLiteral("SELECT COALESCE(qtde_win,1) AS w FROM cargo WHERE id_cargo = :id"), idCargo);
  if (!v.isValid()) return 1;
  return std::max(1, v.toInt());
}

TTabelaCargo TabelaDosVencedoresDoCargo(qint64 idVotacao, qint64 idCargo, bool ponderado) {
  // The tally's own winner marks, with every group of the election chosen and the results screen's
  // weighting: the group filter narrows only the screen and the results document.
  TEscolhasApuracao escolhas;
  escolhas.idVotacao = idVotacao;
  escolhas.pesos = ponderado;
  // Every group of the election is chosen, in id order.
  TDtm& d = D();
  d.P(QStringLiteral("SELECT id_grupo FROM grupo WHERE id_votacao = :id ORDER BY id_grupo"), {{QStringLiteral("id"), idVotacao}});
  while (!d.Query.Eof()) {
    escolhas.grupos.push_back(d.Query.Field(0).AsInteger());
    d.Query.Next();
  }
  d.Query.Close();
  // The whole election is tallied with these choices, and only this position's table is returned.
  return TApuracao::Apurar(escolhas).Tabela(idCargo);
}

std::vector<qint64> ListarVencedoresDoCargo(qint64 idVotacao, qint64 idCargo, bool ponderado) {
  std::vector<qint64> ids;
  for (const TLinhaResultado& l : TabelaDosVencedoresDoCargo(idVotacao, idCargo, ponderado).Vencedores())
    ids.push_back(l.idConcorrente);
  return ids;
}

std::vector<std::pair<qint64, QString>> CargosComNome(qint64 idVotacao) {
  TDtm& d = D();
  d.P(QStringLiteral("SELECT id_cargo, nome FROM cargo WHERE id_votacao = :id ORDER BY ordem_exibicao, id_cargo"),
      Id(idVotacao));
  std::vector<std::pair<qint64, QString>> r;
  // Reading stops after 501 rows, however many positions exist.
  while (!d.Query.Eof() && r.size() < 501) {
    r.emplace_back(d.Query.Field(0).AsInteger(), d.Query.Field(1).AsString().trimmed());
    d.Query.Next();
  }
  d.Query.Close();
  return r;
}

int TotalConcorrentes(qint64 idCargo) {
  // COUNT always gives a row, so a position without candidates counts 0.
  return Primeiro(QStringLiteral("SELECT COUNT(*) AS total FROM concorrente co WHERE co.id_cargo = :id"), idCargo).toInt();
}

// Division rounded up, and 0 for a non-positive divisor. For example, 7 and 6 give 2, and 12 and 6
// give 2.
int DivisaoTeto(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

QString ParteExtraComSufixo(const QString& nome, const QString& sufixo) {
  // The suffix with its underscore is kept whole, and the name is cut to the UTF-8 bytes left of
  // 32. A 3-byte suffix leaves the name 29 bytes.
  const QString suf = QLatin1Char('_') + LimparParteNomeArquivo(sufixo, 0);
  const int resta = std::max(0, 32 - static_cast<int>(suf.toUtf8().size()));
  QString limpo = LimparParteNomeArquivo(nome, 0);
  limpo = resta > 0 ? CortarUtf8(limpo, resta) : QString();
  while (limpo.endsWith(QLatin1Char('_'))) limpo.chop(1);
  // Trailing underscores are chopped so none sits before the suffix's own. An empty name leaves
  // just the suffix, without its underscore.
  return limpo.isEmpty() ? suf.mid(1) : limpo + suf;
}

QString TNomesDaEmissao::Unico(const QString& nomeArquivo) {
  // Exact, case-sensitive match against every name handed out so far.
  auto usado = [&](const QString& n) {
    return std::any_of(usados_.begin(), usados_.end(),
                       [&](const QString& u) { return u.compare(n, Qt::CaseSensitive) == 0; });
  };
  QString n = nomeArquivo;
  if (usado(n)) {
    // The counter goes before the last dot. "a.png" given twice yields "a.png" then "a_2.png", and
    // a name without a dot gets the counter at its end.
    const int ponto = nomeArquivo.lastIndexOf(QLatin1Char('.'));
    const QString base = ponto >= 0 ? nomeArquivo.left(ponto) : nomeArquivo;
    const QString ext = ponto >= 0 ? nomeArquivo.mid(ponto) : QString();
    for (int i = 2;; ++i) {
      n = base + QStringLiteral("_%1").arg(i) + ext;
      if (!usado(n)) break;
    }
  }
  usados_.push_back(n);
  return n;
}

// ---- Emissions ---------------------------------------------------------------------------------------------------

TResultadoEmissao EmitirResultadoPorCargo(qint64 idVotacao, qint64 idCargo, int formato, TOpcoesImpressao& op,
                                          const TTabelaTextos* grade, bool percentualSobreTotal, bool ponderado) {
  // Without a grid there is nothing to print. This is decided before options, dialogs or
  // Protegida.
  if (!grade) return TResultadoEmissao::SemDocumento;
  return Protegida("EmitirResultadoPorCargo", [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    op.Formato = formato;
    const QString titulo = ObterTituloVotacao(idVotacao);
    const QString cargo = ObterNomeCargo(idCargo);
    TChamadaGerador c;
    c.Gerador = QStringLiteral("GerarResultadoPorCargo");
    c.IdVotacao = idVotacao;
    c.IdCargo = idCargo;
    return EmitirArquivoUnico(
        op, c,
        [&] {
          // Runs inside the builder lambda, so it is skipped when the test generator replaces the
          // builder.
          PreencherResumoResultado(idVotacao, idCargo, op, percentualSobreTotal, ponderado);
          return GerarResultadoPorCargo(*grade, titulo, cargo, op);
        },
        QStringLiteral("Resultado"), titulo, cargo, false);
  });
}

TResultadoEmissao EmitirZeressima(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return Protegida("EmitirZeressima", [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    op.Formato = formato;
    // Only status 0 allows it. A missing election (-1) is refused with the same message.
    if (ObterStatusVotacao(idVotacao) != 0) {
      Mensagem(QStringLiteral("Não foi possível emitir a Zeréssima"));
      return TResultadoEmissao::Recusada;
    }
    // Any recorded vote refuses the document, even with status 0.
    if (ExistemVotos(idVotacao)) {
      Mensagem(QStringLiteral("Não foi possível emitir a Zeréssima"), QStringLiteral("Há votos registrados"));
      return TResultadoEmissao::Recusada;
    }
    const QString titulo = TituloOu(idVotacao, QStringLiteral("Votação"));
    TChamadaGerador c;
    c.Gerador = QStringLiteral("GerarZeressima");
    c.IdVotacao = idVotacao;
    return EmitirArquivoUnico(op, c, [&] { return GerarZeressima(idVotacao, op); }, QStringLiteral("Zeressima"),
                              titulo, QString(), false);
  });
}

TResultadoEmissao EmitirListaConcorrentes(qint64 idVotacao, qint64 idCargo, int formato, TOpcoesImpressao& op) {
  return Protegida("EmitirListaConcorrentes", [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    op.Formato = formato;
    const QString titulo = TituloOu(idVotacao, QStringLiteral("Votação"));
    // The position's name becomes the extra name part only when one position was chosen.
    const QString extra = idCargo >= 1 ? ObterNomeCargo(idCargo) : QString();
    TChamadaGerador c;
    c.Gerador = QStringLiteral("GerarListaConcorrentes");
    c.IdVotacao = idVotacao;
    c.IdCargo = idCargo;
    return EmitirArquivoUnico(op, c, [&] { return GerarListaConcorrentes(idVotacao, idCargo, op); },
                              QStringLiteral("Concorrentes"), titulo, extra, false);
  });
}

TResultadoEmissao EmitirListaComparecimento(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirListaComparecimento", idVotacao, formato, op, QStringLiteral("ListaComparecimento"),
                       QStringLiteral("GerarListaComparecimento"), &GerarListaComparecimento);
}

namespace {
TResultadoEmissao EmitirPorGrupo(const char* onde, qint64 idVotacao, qint64 idGrupo, int formato, TOpcoesImpressao& op,
                                 bool titulos) {
  return Protegida(onde, [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    op.Formato = formato;
    // Titles always print in orientation 0 and show the progress box. Their file name uses the
    // institution instead of the election title.
    if (titulos) op.Orientacao = 0;
    const QString meio = titulos ? InstituicaoAtual : TituloOu(idVotacao, QStringLiteral("Votação"));
    const QString grupo = ObterNomeGrupo(idGrupo);
    TChamadaGerador c;
    c.Gerador = titulos ? QStringLiteral("GerarTitulosEleitor") : QStringLiteral("GerarListaEleitores");
    c.IdVotacao = idVotacao;
    c.IdItem = idGrupo;
    return EmitirArquivoUnico(
        op, c,
        [&] { return titulos ? GerarTitulosEleitor(idVotacao, idGrupo, op) : GerarListaEleitores(idVotacao, idGrupo, op); },
        titulos ? QStringLiteral("Titulos_") : QStringLiteral("ListaEleitores_"), meio, grupo, titulos);
  });
}
}  // namespace

TResultadoEmissao EmitirListaEleitores(qint64 idVotacao, qint64 idGrupo, int formato, TOpcoesImpressao& op) {
  return EmitirPorGrupo("EmitirListaEleitores", idVotacao, idGrupo, formato, op, false);
}

TResultadoEmissao EmitirTitulosEleitor(qint64 idVotacao, qint64 idGrupo, int formato, TOpcoesImpressao& op) {
  return EmitirPorGrupo("EmitirTitulosEleitor", idVotacao, idGrupo, formato, op, true);
}

TResultadoEmissao EmitirListaEmBranco(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirListaEmBranco", idVotacao, formato, op, QStringLiteral("ListaEmBranco"),
                       QStringLiteral("GerarListaEmBranco"), &GerarListaEmBranco);
}

TResultadoEmissao EmitirEditalConvocacao(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirEditalConvocacao", idVotacao, formato, op, QStringLiteral("EditalConvocacao"),
                       QStringLiteral("GerarEditalConvocacao"), &GerarEditalConvocacao);
}

TResultadoEmissao EmitirAtaFinalizacao(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirAtaFinalizacao", idVotacao, formato, op, QStringLiteral("AtaFinalização"),
                       QStringLiteral("GerarAtaFinalizacao"), &GerarAtaFinalizacao);
}

TResultadoEmissao EmitirChecklist(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirChecklist", idVotacao, formato, op, QStringLiteral("CheckList"),
                       QStringLiteral("GerarChecklist"), &GerarChecklist);
}

TResultadoEmissao EmitirCartaz(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirCartaz", idVotacao, formato, op, QStringLiteral("Cartaz"), QStringLiteral("GerarCartaz"),
                       &GerarCartaz, 1);
}

TResultadoEmissao EmitirCabine(qint64 idVotacao, int formato, TOpcoesImpressao& op) {
  return EmitirSimples("EmitirCabine", idVotacao, formato, op, QStringLiteral("Cabine"), QStringLiteral("GerarCabine"),
                       &GerarCabine, 1);
}

namespace {
TResultadoEmissao EmitirRede(const char* onde, qint64 idVotacao, TOpcoesImpressao& op, const QString& tipo,
                             const QString& gerador, TDocumentoPtr (*real)(qint64, TOpcoesImpressao&)) {
  return Protegida(onde, [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    // Network pictures are always PNG, and their title is the stored one as is, with no "Votação"
    // default.
    op.Formato = 1;
    const QString titulo = ObterTituloVotacao(idVotacao);
    TChamadaGerador c;
    c.Gerador = gerador;
    c.IdVotacao = idVotacao;
    return EmitirArquivoUnico(op, c, [&] { return real(idVotacao, op); }, tipo, titulo, QString(), false);
  });
}
}  // namespace

TResultadoEmissao EmitirStory(qint64 idVotacao, TOpcoesImpressao& op) {
  return EmitirRede("EmitirStory", idVotacao, op, QStringLiteral("Redes_Story"), QStringLiteral("GerarStory"),
                    &GerarStory);
}

TResultadoEmissao EmitirPostagem(qint64 idVotacao, TOpcoesImpressao& op) {
  return EmitirRede("EmitirPostagem", idVotacao, op, QStringLiteral("Redes_Postagem"), QStringLiteral("GerarPostagem"),
                    &GerarPostagem);
}

TResultadoEmissao EmitirPostagensConcorrentes(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& op) {
  // Protegida is needed here because the shared helper throws on its own.
  return Protegida("EmitirPostagensConcorrentes",
                   [&] { return EmitirPostagensPorConcorrente(idVotacao, idCargo, op, false, false); });
}

TResultadoEmissao EmitirPostagensVencedores(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& op, bool ponderado) {
  return Protegida("EmitirPostagensVencedores",
                   [&] { return EmitirPostagensPorConcorrente(idVotacao, idCargo, op, true, ponderado); });
}

TResultadoEmissao EmitirParticipantes(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& op) {
  return Protegida("EmitirParticipantes", [&] {
    if (!CarregarOpcoesDaEmissao(idVotacao, op)) return TResultadoEmissao::Recusada;
    op.Formato = 1;
    // Participants are always PNG pictures written as one folder emission.
    const QString titulo = TituloOu(idVotacao, QStringLiteral("Votacao"));
    IDialogosDocumentos* dlg = DialogosDocumentos();
    QString pasta;
    if (!dlg || !dlg->EscolherPastaSaida(QStringLiteral("Escolha a pasta para salvar os participantes"), pasta) ||
        pasta.trimmed().isEmpty())
      return TResultadoEmissao::Cancelada;
    pasta = PastaComBarra(pasta);
    ConferirPasta(pasta);
    TEmissaoEmPasta emissao;  // after the renderer in unwinding: its writes end before the clean-up
    TRenderizadorPNG r;
    r.DefinirGravacaoEmSegundoPlano(ThreadsDeGravacao());
    r.DefinirEmissao(&emissao);
    TNomesDaEmissao nomes;
    bool semDocumento = false;
    // The pictures of one position, balanced in groups of at most 6. False when there was none.
    auto imagensDoCargo = [&](qint64 c, const QString& prefixo) {
      const int total = TotalConcorrentes(c);
      int inicio = 0, pagina = 1;
      while (inicio < total) {
        const int resto = total - inicio;
        // Pages are balanced. For example, 7 candidates make 2 pages of 4 and 3, and 13 make 5, 4
        // and 4, never more than 6 on a page.
        const int quantidade = std::min(6, DivisaoTeto(resto, DivisaoTeto(resto, 6)));
        // Pages are numbered p1, p2, and so on. When all positions are emitted, the prefix c1_,
        // c2_ tells the positions apart.
        const QString arquivo = pasta + nomes.Unico(MontarNomeDocumento(
                                            titulo, QStringLiteral("Participantes"),
                                            prefixo + QStringLiteral("p%1").arg(pagina), op.Formato));
        TChamadaGerador ch;
        ch.Gerador = QStringLiteral("GerarParticipantes");
        ch.IdVotacao = idVotacao;
        ch.IdCargo = c;
        ch.Inicio = inicio;
        ch.Quantidade = quantidade;
        TDocumentoPtr doc = Gerar(ch, op, [&] { return GerarParticipantes(idVotacao, c, inicio, quantidade, op); });
        // Returning true lets the caller reach AguardarGravacoes, and the flag then turns the
        // result into SemDocumento.
        if (!doc) {
          semDocumento = true;
          return true;
        }
        r.DefinirArquivo(arquivo);
        doc->Renderizar(r);
        inicio += quantidade;
        ++pagina;
      }
      // False only when the position has no candidates.
      return total > 0;
    };
    {
      TProgresso p;
      p.Mostrar();
      if (idCargo >= 1) {
        // A chosen position without candidates ends as Concluida with nothing written and no
        // folder opened.
        if (!imagensDoCargo(idCargo, QString())) return TResultadoEmissao::Concluida;
      } else {
        const auto cargos = CargosComNome(idVotacao);
        // The flag ends the loop at the first position whose builder gave no document.
        for (size_t i = 0; i < cargos.size() && !semDocumento; ++i)
          imagensDoCargo(cargos[i].first, QStringLiteral("c%1_").arg(i + 1));
      }
      // Queued writes finish even when the result will be SemDocumento. Their temporaries are then
      // discarded with emissao, so nothing is put in place.
      r.AguardarGravacoes();
    }
    if (semDocumento) return TResultadoEmissao::SemDocumento;
    // Reached only when every page had a document. It puts all pictures in place, or none.
    emissao.Concluir();
    Abrir(pasta);
    return TResultadoEmissao::Concluida;
  });
}
