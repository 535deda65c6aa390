#pragma once
// The poster ballot: one card per candidate (photo, number, name), pages, BRANCO, and a
// confirmation view with CONFIRMAR and CORRIGIR. Only the current page's cards exist; every change
// of size, page or candidates builds them again, at once.
#include <QImage>
#include <QVector>
#include <vector>

#include "booth/janelas/uframe_voto_base.h"

class QLabel;
class TBotaoCedula;
class TImagemCedula;
class TPainelClicavel;

class TFrameVotoCartaz : public TFrameVotoBase {
  Q_OBJECT

 public:
  explicit TFrameVotoCartaz(QWidget* owner = nullptr);
  ~TFrameVotoCartaz() override;

  void EscolherBranco();
  void Corrigir();
  void ConfirmarVoto();
  // What a click on the card of that candidate does (the mouse path first drops clicks made within
  // the double-click interval of the ballot's appearing or changing view).
  void CartaoClick(int indice);
  void IrParaPagina(int delta);

  void SetModoTeste(bool valor) override;
  void PrepararEntrada() override;
  void LimparEntrada() override;
  void MostrarConfirmacao(bool mostrar) override;
  void SetConcorrentes(const TConcArray& lista) override;
  void SetTituloCargo(const QString& titulo, int voto, int total) override;
  void SetEleitor(const QString& nome) override;
  void LimparEleitor() override { SetEleitor(QString()); }
  void MarcarJaEscolhidos(const QStringList& numeros) override;
  void MostrarRecusa(const QString& numero) override;

  // ---- Reading (tests) ----
  struct TControles {
    QWidget* PainelGrade = nullptr;
    QWidget* FluxoCartoes = nullptr;
    TBotaoCedula* BotaoBranco = nullptr;
    QWidget* PainelPaginas = nullptr;
    TBotaoCedula* BotaoAnterior = nullptr;
    TBotaoCedula* BotaoProximo = nullptr;
    QWidget* PainelCabecalho = nullptr;
    QLabel* LabelTitulo = nullptr;
    QLabel* LabelModoTeste = nullptr;
    QWidget* PainelConfirmacao = nullptr;
    TPainelClicavel* CartaoConfirmacao = nullptr;
    TImagemCedula* ImagemConfirmacao = nullptr;
    QLabel* LabelNumeroConfirmacao = nullptr;
    QLabel* LabelNomeConfirmacao = nullptr;
    QLabel* LabelLegendaConfirmacao = nullptr;
    QLabel* LabelMensagem = nullptr;
    TBotaoCedula* BotaoConfirmar = nullptr;
    TBotaoCedula* BotaoCorrigir = nullptr;
    TPainelClicavel* PainelBranco = nullptr;
    TPainelClicavel* PainelBotaoConfirmar = nullptr;
    TPainelClicavel* PainelBotaoCorrigir = nullptr;
    QLabel* LabelEleitor = nullptr;
  };
  const TControles& Controles() const { return C; }
  // One slot per candidate; only the current page's hold a card.
  const std::vector<TPainelClicavel*>& Cartoes() const { return FCartoes; }
  int Pagina() const { return FPagina; }
  int TotalPaginas() const { return FTotalPaginas; }
  int CartoesNaPagina() const { return FCartoesNaPagina; }
  int Colunas() const { return FColunas; }
  int Linhas() const { return FLinhas; }
  bool Branco() const { return FBranco; }
  bool Confirmando() const { return FConfirmando; }
  const QString& NumeroEscolhido() const { return FNumeroEscolhido; }
  bool ConfirmacaoVisivel() const;
  // Clicks are taken again from this reading of the monotonic clock on.
  qint64 CliquesLiberadosEm() const { return FCliquesAPartirDe; }

  // The grid's capacity and the arrangement of k cards: columns and rows.
  static void CapacidadeGrade(int GW, int AV, int M, int& C, int& R);
  static void EscolherGrade(int k, int C, int R, int& colunas, int& linhas);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void AlinharPaineis();
  void PainelGradeResize();
  void LayoutCabecalho();
  void RenderizarCartoes();
  void LayoutPaginacao();
  void LayoutConfirmacao();
  void PreencherConfirmacao(int i);
  void TocarSonsDoCartao(int i);
  QImage FotoDoCandidato(int i, const QSize& caixa);
  // Drops clicks for the double-click interval (the ballot appeared or changed view).
  void BloquearCliques();
  bool CliqueLiberado() const;
  bool TeclaDoPainel(TPainelClicavel* p, int key);

  TControles C;
  std::vector<TPainelClicavel*> FCartoes;
  int FPagina = 0;
  int FTotalPaginas = 0;
  int FCartoesNaPagina = 0;
  int FColunas = 0;
  int FLinhas = 0;
  bool FBranco = false;
  QString FNumeroEscolhido;
  // The name (or "VOTO EM BRANCO") and legenda of the confirmation view as stored: its labels show them
  // fitted to the card.
  QString FTitulo;  // the title line as set
  QString FNomeConfirmacao;
  QString FLegendaConfirmacao;
  bool FRenderizando = false;
  bool FGradePronta = false;
  QString FNomeEleitor;
  QString FNumeroConfirmar;
  bool FBrancoConfirmar = false;
  bool FConfirmando = false;
  qint64 FCliquesAPartirDe = 0;
  // Photos as read for the cards, by candidate (read once per ballot: pages and resizes reuse them).
  std::vector<QImage> FFotos;
  std::vector<bool> FFotoLida;
};
