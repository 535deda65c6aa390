#pragma once
// PNG renderer: each page painted on a 96-dpi QImage and saved as the file name (a document of several
// pages leaves its last page in the file).
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRect>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

#include "documents/umodelorelatorio.h"

class QPainter;
class QSemaphore;
class QThreadPool;
class TEmissaoEmPasta;

class TRenderizadorPNG : public IRenderizadorRelatorio {
 public:
  TRenderizadorPNG();
  ~TRenderizadorPNG() override;

  void IniciarDocumento() override;
  void FinalizarDocumento() override;
  void NovaPagina(double largura, double altura, int numero, int total, int orientacao) override;
  // Draws the footer, then saves the page when a file name is set (raises ErroDocumento on failure).
  void FinalizarPagina() override;
  void DefinirMonocromatico(bool monocromatico) override { mono_ = monocromatico; }
  void DefinirMetadados(const QString&, const QString&, const QString&, const QString&) override {}
  void DefinirRodape(const QString& esquerda, const QString& centro, const QString& direita) override;
  void DesenharTexto(double x, double y, const QString& texto, const QString& fonte, int tamanho, bool negrito,
                     bool italico, TColor cor, double largura, bool quebraLinha, int alinhamento) override;
  void DesenharLinha(double x1, double y1, double x2, double y2, double espessura, TColor cor) override;
  void DesenharRetangulo(double x, double y, double largura, double altura, double espessura, TColor corLinha,
                         TColor corPreenchimento, double raio) override;
  // Raises ErroDocumento when the picture cannot be read.
  void DesenharImagem(double x, double y, double largura, double altura, const QByteArray& imagem) override;
  void DesenharQRCode(double x, double y, double tamanho, const QString& texto) override;
  void DefinirArquivo(const QString& nomeArquivo) override { arquivo_ = nomeArquivo; }
  // Folder emissions: with an emission set, each page is handed to it as its next file (the file name
  // set is the final one, named by every message) instead of being written in place. nullptr: none.
  void DefinirEmissao(TEmissaoEmPasta* emissao) { emissao_ = emissao; }

  // Folder emissions: with threads > 0 each finished page is encoded and written on a pool of that many
  // threads while the next one is painted (at most two pages a thread waiting); 0 (the default) writes
  // it in FinalizarPagina. AguardarGravacoes waits for every page handed over and raises the first
  // failure; FinalizarPagina raises it too once it is known. Destroying the renderer waits as well.
  void DefinirGravacaoEmSegundoPlano(int threads);
  void AguardarGravacoes();

  // With the record on, every text and picture of the page keeps the pixels it covers: a text its ink,
  // a picture its box (Imagem true). Cleared by each new page; off by default.
  struct TCaixaDesenhada {
    QString Texto;
    QRect Caixa;
    bool Imagem = false;
  };
  void DefinirRegistroDeCaixas(bool registrar) { registrar_ = registrar; }
  const std::vector<TCaixaDesenhada>& Caixas() const { return caixas_; }

  static int Px(double mm);
  // The last page painted (kept after FinalizarPagina until the next page or FinalizarDocumento).
  const QImage& Imagem() const { return imagem_; }

 private:
  void Rodape();
  QString arquivo_;
  TEmissaoEmPasta* emissao_ = nullptr;
  bool mono_ = false;
  QString rodE_, rodC_, rodD_;
  QImage imagem_;
  bool registrar_ = false;
  std::vector<TCaixaDesenhada> caixas_;
  std::unique_ptr<QPainter> painter_;
  QHash<QByteArray, QImage> imagens_;
  std::unique_ptr<QThreadPool> pool_;
  std::unique_ptr<QSemaphore> vagas_;
  QMutex erroMutex_;
  std::exception_ptr erro_;
  void LancarErroPendente();
};
