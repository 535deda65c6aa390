#pragma once
// The report model: a document owns its pages, a page owns its drawing elements, all in millimetres
// from the page's top-left corner (font sizes in points, colours 0xBBGGRR, clNone = no colour). A
// document is built in memory and then handed to a renderer (PDF or PNG).
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "core/ucores.h"

struct TMargens {
  double Esquerda = 0;
  double Superior = 0;
  double Direita = 0;
  double Inferior = 0;
};

// 12 mm on every side.
TMargens MargensPadrao();

// What draws a document. One renderer serves one document at a time; the calling order is
// DefinirArquivo, DefinirMonocromatico, DefinirMetadados, DefinirRodape, IniciarDocumento, for each page
// NovaPagina + its drawings + FinalizarPagina, then FinalizarDocumento.
class IRenderizadorRelatorio {
 public:
  virtual ~IRenderizadorRelatorio() = default;
  virtual void IniciarDocumento() = 0;
  virtual void FinalizarDocumento() = 0;
  virtual void NovaPagina(double largura, double altura, int numero, int total, int orientacao) = 0;
  virtual void FinalizarPagina() = 0;
  virtual void DefinirMonocromatico(bool monocromatico) = 0;
  virtual void DefinirMetadados(const QString& titulo, const QString& autor, const QString& assunto,
                                const QString& palavrasChave) = 0;
  virtual void DefinirRodape(const QString& esquerda, const QString& centro, const QString& direita) = 0;
  virtual void DesenharTexto(double x, double y, const QString& texto, const QString& fonte, int tamanho,
                             bool negrito, bool italico, TColor cor, double largura, bool quebraLinha,
                             int alinhamento) = 0;
  virtual void DesenharLinha(double x1, double y1, double x2, double y2, double espessura, TColor cor) = 0;
  virtual void DesenharRetangulo(double x, double y, double largura, double altura, double espessura,
                                 TColor corLinha, TColor corPreenchimento, double raio) = 0;
  // imagem: the picture's bytes (PNG, JPEG, ...).
  virtual void DesenharImagem(double x, double y, double largura, double altura, const QByteArray& imagem) = 0;
  virtual void DesenharQRCode(double x, double y, double tamanho, const QString& texto) = 0;
  virtual void DefinirArquivo(const QString& nomeArquivo) = 0;
};

// ---- Elements -----------------------------------------------------------------------------------

class TElementoRelatorio {
 public:
  virtual ~TElementoRelatorio() = default;
  virtual void Desenhar(IRenderizadorRelatorio& r) const = 0;
};

class TElementoTexto : public TElementoRelatorio {
 public:
  double X = 0, Y = 0, Largura = 0;  // Largura <= 0: the renderer chooses
  QString Texto;
  QString Fonte = QStringLiteral("Arial");
  int Tamanho = 10;
  bool Negrito = false;
  bool Italico = false;
  bool QuebraLinha = true;
  TColor Cor = 0;
  int Alinhamento = 0;  // 0 left, 1 centre, 2 right
  void Desenhar(IRenderizadorRelatorio& r) const override;
};

class TElementoLinha : public TElementoRelatorio {
 public:
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Espessura = 0;
  TColor Cor = 0;
  void Desenhar(IRenderizadorRelatorio& r) const override;
};

class TElementoImagem : public TElementoRelatorio {
 public:
  double X = 0, Y = 0, Largura = 0, Altura = 0;
  QByteArray Imagem;  // the element's own copy of the picture
  // Replaces Imagem with a copy of the source (empty when the source is null).
  void CarregarDeStream(const QByteArray* origem);
  void Desenhar(IRenderizadorRelatorio& r) const override;  // nothing when Imagem is empty
};

class TElementoQRCode : public TElementoRelatorio {
 public:
  double X = 0, Y = 0, Tamanho = 0;
  QString Texto;
  void Desenhar(IRenderizadorRelatorio& r) const override;  // nothing when Texto is blank
};

class TElementoRetangulo : public TElementoRelatorio {
 public:
  double X = 0, Y = 0, Largura = 0, Altura = 0;
  double Espessura = 0.3;
  TColor CorLinha = 0x808080;
  TColor CorPreenchimento = 0xFFFFFF;  // clNone: no fill
  double Raio = 0;
  void Desenhar(IRenderizadorRelatorio& r) const override;
};

struct TModeloFiltroItem {
  QString Rotulo;
  QString Valor;
};

// Header parameters a builder fills; AdicionarModeloPadrao copies them into a header element. The
// streams are references to pictures the document keeps alive in its Recursos.
struct TModeloParams {
  double Largura = 0, Altura = 0;  // <= 0: the page's
  TMargens Margens;                // all four exactly 0: the page's
  QString Instituicao;
  QString LinhaSistema;
  QString TituloVotacao;
  QString TituloLink;  // caption above the QR; no QR block while blank
  QString Link;
  const QByteArray* Logo = nullptr;
  const QByteArray* ImagemQR = nullptr;
  QString TextoQR;
  QString TituloDocumento;
  std::vector<TModeloFiltroItem> Filtros;
  QString Fonte;
  TColor CorDoTexto = 0, CorSecundaria = 0, CorDaBorda = 0, CorTema = 0, CorTemaClara = 0;
  double LogoLargura = 0, LogoAltura = 0;
  double TamanhoQR = 0;
  double Espacamento = 0;
};

// The standard page header: logo box, institution, system line, document title, election title, the
// link's QR block and a separator line.
class TElementoModeloPadrao : public TElementoRelatorio {
 public:
  TElementoModeloPadrao();
  TModeloParams P;  // with the header's defaults
  void Desenhar(IRenderizadorRelatorio& r) const override;
};

// ---- Pages and documents --------------------------------------------------------------------------

class TPagina {
 public:
  std::vector<std::unique_ptr<TElementoRelatorio>> Elementos;  // in drawing order
  double Largura = 210;
  double Altura = 297;
  int Orientacao = 0;  // 0 portrait, 1 landscape (passed on; width and height are never swapped)
  TMargens Margens = MargensPadrao();

  // The page owns the element from now on; returns it.
  TElementoRelatorio* AdicionarElemento(std::unique_ptr<TElementoRelatorio> e);
  template <class T>
  T* Novo() {
    auto e = std::make_unique<T>();
    T* p = e.get();
    AdicionarElemento(std::move(e));
    return p;
  }
  void RenderizarPagina(IRenderizadorRelatorio& r, int numero, int total) const;
};

class TDocumentoRelatorio {
 public:
  std::vector<std::unique_ptr<TPagina>> Paginas;
  std::vector<std::unique_ptr<QByteArray>> Recursos;  // pictures the elements and headers draw from
  QString Titulo, Autor, Assunto, PalavrasChave;
  bool Monocromatico = false;
  QString RodapeEsquerda, RodapeCentro, RodapeDireita;

  TPagina* AdicionarPagina(double largura, double altura, int orientacao);
  // Keeps a copy of the bytes for the document's lifetime; the returned pointer stays valid.
  const QByteArray* AdicionarRecurso(const QByteArray& dados);
  void Renderizar(IRenderizadorRelatorio& r) const;
};

// ---- Emission options ------------------------------------------------------------------------------

struct TOpcoesImpressao {
  int Formato = 0;  // 0 PDF, 1 PNG
  int ModoCor = 0;  // 1 monochrome, anything else colour
  bool UsarCorVotacao = false;
  QString TituloVotacao;
  TColor Cor = clNone;  // the election colour
  QString LinhasResumo[4];
  QString GruposSelecionados;  // comma-separated group ids (results document)
  int Orientacao = 0;
  bool UsarLink = false;
  QString TituloLink;
  QString Link;
  QByteArray QRCode;
};

// ---- Helpers -----------------------------------------------------------------------------------------

// Round half to even of a value.
double ArredondarMeioPar(double v);
// dpi x mm / 25.4 rounded to the nearest integer, halves to even.
int MmParaPixels(double mm, int dpi);
// How many lines (1, 2 or 3 meaning "3 or more") the text takes in that width when wrapped at blanks.
// Measured at 96 dpi whatever the screen.
int ContarLinhas(const QString& fonte, int tamanho, bool negrito, const QString& texto, double largura);
// Height in mm the header of these parameters takes below its top margin.
double AlturaCabecalho(const TModeloParams& p);
// Adds a standard header built from the parameters to the page.
void AdicionarModeloPadrao(TPagina* pagina, const TModeloParams& p);
