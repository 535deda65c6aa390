/*
 * Records each call a report renderer receives as one TChamada appended to c, in the order the
 * calls arrive. A test can run the model's drawing against TRenderizadorGravador and then check
 * the sequence with Ops, take every call of one kind with De, or find a text call by its content
 * with Texto. Each override fills only the fields that belong to its operation and leaves the
 * others at their defaults.
 */
#pragma once
// A renderer that records its calls, for the tests of the model and the page helpers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "documents/umodelorelatorio.h"

// One record type serves every operation, and each field's meaning depends on op. A text's box
// width and a QR code's size both go into largura.
struct TChamada {
  TChamada() = default;
  TChamada(const QString& o) : op(o) {}  // NOLINT: implicit on purpose, for c.push_back({"op"})
  QString op;
  // Fields that an operation does not set stay 0, so a test can read them without first checking
  // op.
  double x = 0, y = 0, x2 = 0, y2 = 0, largura = 0, altura = 0, espessura = 0, raio = 0;
  QString texto, fonte;
  int tamanho = 0, alinhamento = 0, numero = 0, total = 0, orientacao = 0;
  bool negrito = false, italico = false, quebra = false, flag = false;
  TColor cor = 0, cor2 = 0;
  QByteArray imagem;
  QStringList textos;
};

class TRenderizadorGravador : public IRenderizadorRelatorio {
 public:
  // Public, so tests can read the calls in order or clear them between steps.
  std::vector<TChamada> c;

  void IniciarDocumento() override { c.push_back({QStringLiteral("IniciarDocumento")}); }
  void FinalizarDocumento() override { c.push_back({QStringLiteral("FinalizarDocumento")}); }
  void NovaPagina(double l, double a, int n, int t, int o) override {
    TChamada k{QStringLiteral("NovaPagina")};
    k.largura = l;
    k.altura = a;
    k.numero = n;
    k.total = t;
    k.orientacao = o;
    c.push_back(k);
  }
  void FinalizarPagina() override { c.push_back({QStringLiteral("FinalizarPagina")}); }
  void DefinirMonocromatico(bool m) override {
    TChamada k{QStringLiteral("DefinirMonocromatico")};
    k.flag = m;
    c.push_back(k);
  }
  void DefinirMetadados(const QString& a, const QString& b, const QString& d, const QString& e) override {
    TChamada k{QStringLiteral("DefinirMetadados")};
    // The four strings are kept in parameter order, so textos[0] is the first argument.
    k.textos = {a, b, d, e};
    c.push_back(k);
  }
  void DefinirRodape(const QString& a, const QString& b, const QString& d) override {
    TChamada k{QStringLiteral("DefinirRodape")};
    k.textos = {a, b, d};
    c.push_back(k);
  }
  void DesenharTexto(double x, double y, const QString& texto, const QString& fonte, int tamanho, bool negrito,
                     bool italico, TColor cor, double largura, bool quebra, int alinhamento) override {
    TChamada k{QStringLiteral("Texto")};
    k.x = x;
    k.y = y;
    k.texto = texto;
    k.fonte = fonte;
    k.tamanho = tamanho;
    k.negrito = negrito;
    k.italico = italico;
    k.cor = cor;
    k.largura = largura;
    k.quebra = quebra;
    k.alinhamento = alinhamento;
    c.push_back(k);
  }
  void DesenharLinha(double x1, double y1, double x2, double y2, double e, TColor cor) override {
    TChamada k{QStringLiteral("Linha")};
    k.x = x1;
    k.y = y1;
    k.x2 = x2;
    k.y2 = y2;
    k.espessura = e;
    k.cor = cor;
    c.push_back(k);
  }
  // The first colour goes to cor and the second to cor2; the corner radius goes to raio.
  void DesenharRetangulo(double x, double y, double l, double a, double e, TColor cl, TColor cp, double r) override {
    TChamada k{QStringLiteral("Retangulo")};
    k.x = x;
    k.y = y;
    k.largura = l;
    k.altura = a;
    k.espessura = e;
    k.cor = cl;
    k.cor2 = cp;
    k.raio = r;
    c.push_back(k);
  }
  void DesenharImagem(double x, double y, double l, double a, const QByteArray& img) override {
    TChamada k{QStringLiteral("Imagem")};
    k.x = x;
    k.y = y;
    k.largura = l;
    k.altura = a;
    k.imagem = img;
    c.push_back(k);
  }
  void DesenharQRCode(double x, double y, double t, const QString& texto) override {
    TChamada k{QStringLiteral("QRCode")};
    k.x = x;
    k.y = y;
    // The QR code's single size is stored in largura; altura stays 0.
    k.largura = t;
    k.texto = texto;
    c.push_back(k);
  }
  void DefinirArquivo(const QString& n) override {
    TChamada k{QStringLiteral("DefinirArquivo")};
    k.texto = n;
    c.push_back(k);
  }

  // Copies, in their original order, every call whose op matches exactly; returns an empty vector
  // when none does.
  std::vector<TChamada> De(const QString& op) const {
    std::vector<TChamada> r;
    for (const auto& k : c)
      if (k.op == op) r.push_back(k);
    return r;
  }
  QStringList Ops() const {
    QStringList l;
    for (const auto& k : c) l << k.op;
    return l;
  }
  // The text call whose text is t (or an empty call with op "" when none).
  TChamada Texto(const QString& t) const {
    // Only the first text call with exactly that text is returned. Later duplicates are never
    // seen.
    for (const auto& k : c)
      if (k.op == QLatin1String("Texto") && k.texto == t) return k;
    // A default-constructed call has an empty op, so a test can tell "not found" by checking op.
    return TChamada{};
  }
};
