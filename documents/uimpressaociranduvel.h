#pragma once
// Emission of the documents: the options of the election, the builder, the save or folder dialog,
// rendering to PDF or PNG, safe writing and opening the result; also the standard set-up of the A4
// documents, the small lookups the emissions need and the poster blocks.
#include <QByteArray>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "core/uapuracao.h"
#include "documents/ucomponentesrelatorio.h"
#include "documents/ugeradores.h"
#include "documents/umodelorelatorio.h"

// Institution name and system line printed by the headers (empty: the headers' defaults).
extern QString InstituicaoAtual;
extern QString LinhaSistemaAtual;

// ---- Dialogs of the emissions ------------------------------------------------------------------------

// The save and folder choice; the GUI installs the real dialogs, tests a fake. With none installed
// every choice is cancelled.
class IDialogosDocumentos {
 public:
  virtual ~IDialogosDocumentos() = default;
  // True when the user chose a file (arquivo gets it); false when cancelled.
  virtual bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                                   QString& arquivo) = 0;
  // True when the user chose a folder (pasta gets it); false when cancelled.
  virtual bool EscolherPastaSaida(const QString& titulo, QString& pasta) = 0;
};
void DefinirDialogosDocumentos(IDialogosDocumentos* d);  // not owned; nullptr: none
IDialogosDocumentos* DialogosDocumentos();

// ---- Lookups -------------------------------------------------------------------------------------------

QString ObterTituloVotacao(qint64 idVotacao);  // empty without a row
QString ObterNomeCargo(qint64 idCargo);        // "TodosCargos" without a row
QString ObterNomeGrupo(qint64 idGrupo);        // "TodosGrupos" without a row
bool ExistemVotos(qint64 idVotacao);
int ObterStatusVotacao(qint64 idVotacao);  // -1 without a row

// ---- Options -------------------------------------------------------------------------------------------

void NormalizarOpcoesImpressao(TOpcoesImpressao& opcoes);
// corVotacao: the colour of the election loaded in the screens.
void CarregarOpcoesImpressao(qint64 idVotacao, TOpcoesImpressao& opcoes, TColor corVotacao);

// ---- Standard set-up ------------------------------------------------------------------------------------

// What each document gives the standard set-up.
struct TDadosDocumento {
  QString PadraoTitulo;      // "Ciranduvel – ... – %s"
  QString Assunto;
  QString PalavrasChave;     // "Ciranduvel; ..."
  QString TituloCabecalho;   // the header's document title
  QString RodapeCentro;      // empty unless the document says otherwise
};

// Metadata, footers and palette of the document; returns the header parameters (logo and QR added to
// the document's resources). Raises when the link cannot be made into a QR code.
TModeloParams PreparacaoPadrao(TDocumentoRelatorio& doc, const TOpcoesImpressao& opcoes, const TDadosDocumento& dados,
                               TPaletaModelo* paleta = nullptr);

// ---- Poster blocks --------------------------------------------------------------------------------------

struct TCartazParams {
  double Largura = 0, Altura = 0;
  TMargens Margens;
  QString Fonte;
  TColor CorDoTexto = 0, CorSecundaria = 0, CorDaBorda = 0, CorTema = 0, CorTemaClara = 0;
  QString Instituicao, LinhaSistema, TituloVotacao, DataVotacao;
  bool UsarLink = false;
  QString TituloLink, Link;
  const QByteArray* ImagemQR = nullptr;
  QString TextoQR;
  const QByteArray* Logo = nullptr;
  double LadoLogo = 0, LadoQR = 0;
};

TMargens MargensCartaz();  // 10 mm on every side
void AdicionarImagem(TPagina* pagina, double x, double y, double largura, double altura, const QByteArray* stream);
// One line of text whose measured width is centred on the column from x to x + largura.
void AdicionarLinhaCentrada(TPagina* pagina, const QString& fonte, double x, double y, double largura,
                            const QString& texto, int tamanho, bool negrito, TColor cor);
// A poster block: the text fitted to the column (AjustarTextoNoBloco) in a box of maxLinhas lines at
// the full size (0: no limit), each line centred on the column as printed (MedirLarguraPdfMm), one line
// every 0.42 x size (at least 5 mm) of the size it took. altura gets the height of the lines written (0
// for a blank text). ajustar false: a text of the program's own, known to fit, in its lines at the
// full size as designed.
void AdicionarBlocoTexto(TPagina* pagina, const QString& fonte, int tamanho, double x, double y, double largura,
                         const QString& texto, TColor cor, bool negrito, int maxLinhas, double& altura,
                         bool ajustar = true);
void AdicionarCabecalhoCartaz(TPagina* pagina, const TCartazParams& p, double x, double y, double largura,
                              double& altura);
void AdicionarBlocoLink(TPagina* pagina, const TCartazParams& p, double x, double y);

// ---- Helpers of the folder emissions --------------------------------------------------------------------

std::vector<qint64> CargosDaEmissao(qint64 idVotacao, qint64 idCargo);
std::vector<qint64> ConcorrentesDoCargo(qint64 idCargo);
QString NumeroDoConcorrente(qint64 idConcorrente);
int QuantidadeVencedores(qint64 idCargo);
// The position's table as the winner posts and the minutes name its winners: every group of the
// election and the results screen's weighting (its tie at the last place with it).
TTabelaCargo TabelaDosVencedoresDoCargo(qint64 idVotacao, qint64 idCargo, bool ponderado);
// The candidates that table marks as winners (ties at the last place included).
std::vector<qint64> ListarVencedoresDoCargo(qint64 idVotacao, qint64 idCargo, bool ponderado);
std::vector<std::pair<qint64, QString>> CargosComNome(qint64 idVotacao);
int TotalConcorrentes(qint64 idCargo);
int DivisaoTeto(int a, int b);

// The extra part of a folder picture's name: the cleaned position name cut so that "_" + suffix fits
// in the 32 bytes of that part.
QString ParteExtraComSufixo(const QString& nome, const QString& sufixo);
// Names already written in one folder emission: a repeated name gets "_2", "_3" before the extension.
class TNomesDaEmissao {
 public:
  QString Unico(const QString& nomeArquivo);

 private:
  std::vector<QString> usados_;
};

// ---- Emissions ------------------------------------------------------------------------------------------

enum class TResultadoEmissao {
  Concluida,     // written and opened
  Cancelada,     // the user cancelled a dialog: no event
  SemDocumento,  // nothing to emit (no results grid, or the builder gave no document): no event
  Recusada,      // refused with a message (zero report, a link too long for the QR code): recorded as a failure
  Falhou,        // failure already shown once: recorded as a failure
  NaoAberta      // written whole, but no program opened it (already said once): recorded as a failure
};

// opcoes: zeroed by the caller, with Cor holding the loaded election's colour; filled here.
TResultadoEmissao EmitirResultadoPorCargo(qint64 idVotacao, qint64 idCargo, int formato, TOpcoesImpressao& opcoes,
                                          const TTabelaTextos* grade, bool percentualSobreTotal, bool ponderado);
TResultadoEmissao EmitirZeressima(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirListaConcorrentes(qint64 idVotacao, qint64 idCargo, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirListaComparecimento(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirListaEleitores(qint64 idVotacao, qint64 idGrupo, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirListaEmBranco(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirEditalConvocacao(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirAtaFinalizacao(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirChecklist(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirCartaz(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirCabine(qint64 idVotacao, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirTitulosEleitor(qint64 idVotacao, qint64 idGrupo, int formato, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirStory(qint64 idVotacao, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirPostagem(qint64 idVotacao, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirPostagensConcorrentes(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& opcoes);
TResultadoEmissao EmitirPostagensVencedores(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& opcoes,
                                            bool ponderado);
TResultadoEmissao EmitirParticipantes(qint64 idVotacao, qint64 idCargo, TOpcoesImpressao& opcoes);

// ---- Documents of the buttons ---------------------------------------------------------------------------

// One value per document button: materials screen, results screen (Bpdf, Bpresenca, Bata, Bvencedores)
// and booth screen (Bcom).
enum class TDocumentoMaterial {
  ResultadoPorCargo,      // Bpdf
  Zeressima,              // Bcom
  ListaConcorrentes,      // Blistcon
  ListaComparecimento,    // Bpresenca
  ListaEleitores,         // Blisteleitor
  ListaEmBranco,          // Blbranco
  EditalConvocacao,       // Blist
  AtaFinalizacao,         // Bata
  Checklist,              // Bcheck
  Cartaz,                 // Bicar
  Cabine,                 // Bicab
  TitulosEleitor,         // Btit
  Story,                  // Bpostagem
  Postagem,               // Bpost
  PostagensConcorrentes,  // Bconcorrente
  PostagensVencedores,    // Bvencedores
  Participantes           // Bicon
};
// The usage-event artefact of a document ("resultados/pdf_tabela", ...).
QString ArtefatoDoDocumento(TDocumentoMaterial d);

// ---- Test hook --------------------------------------------------------------------------------------------

// Which builder an emission calls, with its arguments.
struct TChamadaGerador {
  QString Gerador;  // the builder's name, e.g. "GerarZeressima"
  qint64 IdVotacao = 0, IdCargo = 0, IdItem = 0;  // IdItem: group or candidate
  int Inicio = 0, Quantidade = 0, Vencedores = 0;
  const TEmpateUltimaVaga* Empate = nullptr;  // a winner post's position tie, if any
};
using TGeradorDeTeste = std::function<TDocumentoPtr(const TChamadaGerador&, TOpcoesImpressao&)>;
// Tests replace every builder with one function; an empty function restores the real builders.
void DefinirGeradorDeTeste(TGeradorDeTeste g);
