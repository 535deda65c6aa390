#pragma once
// PDF renderer: QPainter on a QPdfWriter at 72 dpi, so a device unit is a point. The PDF is made in
// memory and written as the file only when finished (GravarArquivoSeguro).
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "documents/ucomponentesrelatorio.h"
#include "documents/umodelorelatorio.h"

class QPdfWriter;

// mm x 72 / 25.4 rounded to the nearest whole point, halves to even.
int MmParaPontos(double mm);

// XMP packet with the title, author, subject and keywords, XML-escaped.
QByteArray XmpDoDocumento(const QString& titulo, const QString& autor, const QString& assunto,
                          const QString& palavrasChave);

class TRenderizadorPDF : public IRenderizadorRelatorio {
 public:
  TRenderizadorPDF();
  ~TRenderizadorPDF() override;

  void IniciarDocumento() override;
  // Ends the PDF; when a file name is set, writes it (raises ErroDocumento when that fails).
  void FinalizarDocumento() override;
  void NovaPagina(double largura, double altura, int numero, int total, int orientacao) override;
  void FinalizarPagina() override;
  void DefinirMonocromatico(bool monocromatico) override { mono_ = monocromatico; }
  void DefinirMetadados(const QString& titulo, const QString& autor, const QString& assunto,
                        const QString& palavrasChave) override;
  void DefinirRodape(const QString& esquerda, const QString& centro, const QString& direita) override;
  void DesenharTexto(double x, double y, const QString& texto, const QString& fonte, int tamanho, bool negrito,
                     bool italico, TColor cor, double largura, bool quebraLinha, int alinhamento) override;
  void DesenharLinha(double x1, double y1, double x2, double y2, double espessura, TColor cor) override;
  void DesenharRetangulo(double x, double y, double largura, double altura, double espessura, TColor corLinha,
                         TColor corPreenchimento, double raio) override;
  void DesenharImagem(double x, double y, double largura, double altura, const QByteArray& imagem) override;
  void DesenharQRCode(double x, double y, double tamanho, const QString& texto) override;
  void DefinirArquivo(const QString& nomeArquivo) override { arquivo_ = nomeArquivo; }

  // The finished PDF (after FinalizarDocumento).
  const QByteArray& Bytes() const { return pdf_; }
  // Pictures decoded so far in this document (one per distinct picture).
  int ImagensDecodificadas() const { return static_cast<int>(imagens_.size()); }

 private:
  void Garantir();
  void Rodape();
  QString TextoCentroRodape() const;
  QColor Cor(TColor c) const;
  const QFont& Fonte(int tamanho);

  struct TImagemDecodificada {
    QImage imagem;
    bool png = false;
  };

  QString arquivo_;
  bool mono_ = false;
  QString titulo_, autor_, assunto_, palavras_;
  QString rodE_, rodC_, rodD_;
  QByteArray pdf_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  bool paginaAberta_ = false;
  double largMm_ = 0, altMm_ = 0;
  int numero_ = 0, total_ = 0;
  QHash<QByteArray, TImagemDecodificada> imagens_;
  // The last picture drawn and its key: a copy of the same bytes (the same shared buffer, which this
  // copy keeps alive) needs no hashing again.
  QByteArray ultimaImagem_, ultimaChave_;
  std::vector<std::pair<int, QFont>> fontes_;  // the fonts of the sizes drawn so far
  struct TRodapeAjustado {
    QString Texto;
    double Largura = 0;  // points
    TTextoAjustado Ajuste;
  };
  TRodapeAjustado rodapeAjustado_[3];  // left, centre and right text as last fitted
};
