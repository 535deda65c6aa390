#include "documents/ucomponentesrelatorio.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <vector>

#include "documents/ufontesdocumentos.h"

double MedirLarguraTextoMm(const QString& fonte, double tamanho, const QString& texto, int dpi) {
  RegistrarFontesDocumentos();
  if (dpi <= 0) return 0.0;
  // LarguraTextoMm's metrics, kept per font and size once the document fonts are registered: a
  // document measures thousands of texts in a handful of sizes. Never freed, so that no font outlives
  // Qt's font database at the program's end.
  struct TMedidor {
    QString fonte;
    double tamanho;
    QFontMetrics metricas;
  };
  thread_local auto* medidores = new std::vector<TMedidor>;
  for (const TMedidor& m : *medidores)
    if (m.tamanho == tamanho && m.fonte == fonte) return m.metricas.horizontalAdvance(texto) * 25.4 / dpi;
  medidores->push_back({fonte, tamanho, MetricasTexto(fonte, tamanho)});
  return medidores->back().metricas.horizontalAdvance(texto) * 25.4 / dpi;
}

QStringList PalavrasDoTexto(const QString& texto) {
  QStringList palavras;
  QString atual;
  for (const QChar c : texto) {
    if (c.unicode() <= 0x20 || c.unicode() == 0x7F) {
      if (!atual.isEmpty()) palavras << atual;
      atual.clear();
    } else {
      atual += c;
    }
  }
  if (!atual.isEmpty()) palavras << atual;
  return palavras;
}

QStringList QuebrarTexto(const QString& fonte, double tamanho, const QString& texto, double largura, int dpi) {
  QStringList linhas;
  QString atual;
  for (const QString& w : PalavrasDoTexto(texto.trimmed())) {
    const QString candidato = atual.isEmpty() ? w : atual + QLatin1Char(' ') + w;
    if (MedirLarguraTextoMm(fonte, tamanho, candidato, dpi) > largura) {
      if (!atual.isEmpty()) linhas << atual;
      atual = w;
    } else {
      atual = candidato;
    }
  }
  if (!atual.isEmpty()) linhas << atual;
  return linhas;
}

TTextoAjustado AjustarTextoNaLargura(const QString& fonte, const QString& texto, int tamanho, double largura,
                                     int maxLinhas) {
  TTextoAjustado r;
  const double minimo = tamanho / 2.0;
  int t = tamanho;
  while (true) {
    if (MedirLarguraTextoMm(fonte, t, texto, 96) <= largura) {
      r.Tamanho = t;
      r.Linhas = QStringList{texto};
      return r;
    }
    if (t - 2 < minimo) break;
    t -= 2;
  }
  r.Tamanho = t;
  QStringList linhas = QuebrarTexto(fonte, t, texto, largura, 96);
  const int n = std::max(1, maxLinhas);
  if (linhas.size() > n) {
    QStringList resto = linhas.mid(n - 1);
    linhas = linhas.mid(0, n - 1);
    linhas << resto.join(QLatin1Char(' '));
  }
  const QString reticencias = QStringLiteral("…");
  for (QString& l : linhas) {
    // A word longer than the box, or the rest of the lines that do not fit: cut to fit.
    if (MedirLarguraTextoMm(fonte, t, l, 96) <= largura) continue;
    while (!l.isEmpty() && MedirLarguraTextoMm(fonte, t, l + reticencias, 96) > largura) l.chop(1);
    l += reticencias;
    if (MedirLarguraTextoMm(fonte, t, l, 96) > largura) l.clear();
  }
  r.Linhas = linhas;
  return r;
}

double PassoLinhaMm(int tamanho) { return tamanho * 25.4 / 72.0 * 1.15; }

void AdicionarTextoNaCaixa(TPagina* pagina, const QString& fonte, double x, double y, double largura, double altura,
                           const QString& texto, int tamanho, bool negrito, int alinhamento, TColor cor) {
  const QString t = texto.trimmed();
  if (!pagina || t.isEmpty() || largura <= 0) return;
  const int menor = static_cast<int>(std::ceil(tamanho / 2.0));
  int menorPasso = tamanho;
  while (menorPasso - 2 >= menor) menorPasso -= 2;
  const int maxLinhas = std::max(1, static_cast<int>(std::floor(altura / PassoLinhaMm(menorPasso) + 1e-9)));
  const TTextoAjustado a = AjustarTextoNaLargura(fonte, t, tamanho, largura, maxLinhas);
  const double passo = PassoLinhaMm(a.Tamanho);
  for (int i = 0; i < a.Linhas.size(); ++i) {
    const QString& l = a.Linhas[i];
    if (l.isEmpty()) continue;
    double xl = x;
    if (alinhamento == 1 || alinhamento == 2) {
      const double folga = largura - MedirLarguraTextoMm(fonte, a.Tamanho, l, 96);
      xl += alinhamento == 1 ? folga / 2 : folga;
    }
    AdicionarTexto(pagina, fonte, xl, y + i * passo, 0, l, a.Tamanho, negrito, 0, cor, false);
  }
}

void AdicionarTexto(TPagina* pagina, const QString& fonte, double x, double y, double largura, const QString& texto,
                    int tamanho, bool negrito, int alinhamento, TColor cor, bool quebraLinha) {
  if (!pagina) return;
  auto* e = pagina->Novo<TElementoTexto>();
  e->Fonte = fonte;
  e->X = x;
  e->Y = y;
  e->Largura = largura;
  e->Texto = texto;
  e->Tamanho = tamanho;
  e->Negrito = negrito;
  e->Alinhamento = alinhamento;
  e->Cor = cor;
  e->QuebraLinha = quebraLinha;
}

void AdicionarRetangulo(TPagina* pagina, double x, double y, double largura, double altura, double espessura,
                        TColor corLinha, TColor corPreenchimento, double raio) {
  if (!pagina) return;
  auto* e = pagina->Novo<TElementoRetangulo>();
  e->X = x;
  e->Y = y;
  e->Largura = largura;
  e->Altura = altura;
  e->Espessura = espessura;
  e->CorLinha = corLinha;
  e->CorPreenchimento = corPreenchimento;
  e->Raio = raio;
}

void AdicionarCaixa(TPagina* pagina, double x, double y, double largura, double altura, TColor cor, double raio) {
  AdicionarRetangulo(pagina, x, y, largura, altura, 0, cor, cor, raio);
}

void AdicionarLinhaH(TPagina* pagina, double x1, double y, double x2, double espessura, TColor cor) {
  if (!pagina) return;
  auto* e = pagina->Novo<TElementoLinha>();
  e->X1 = x1;
  e->Y1 = y;
  e->X2 = x2;
  e->Y2 = y;
  e->Espessura = espessura;
  e->Cor = cor;
}

void AdicionarLinhaV(TPagina* pagina, double x, double y1, double y2, double espessura, TColor cor) {
  if (!pagina) return;
  auto* e = pagina->Novo<TElementoLinha>();
  e->X1 = x;
  e->Y1 = y1;
  e->X2 = x;
  e->Y2 = y2;
  e->Espessura = espessura;
  e->Cor = cor;
}

void AdicionarCabecalhoTabela(TPagina* pagina, const QString& fonte, double x, double y, double altura,
                              const TColunasTabela& colunas, TColor corFundo, TColor corTexto, double recuo) {
  if (!pagina) return;
  double total = 0;
  for (const auto& c : colunas) total += c.Largura;
  if (total <= 0) return;
  AdicionarRetangulo(pagina, x, y, total, altura, 0, corFundo, corFundo, 0);
  double cx = x;
  for (const auto& c : colunas) {
    AdicionarTexto(pagina, fonte, cx + recuo, y + 2, c.Largura - 2 * recuo, c.Titulo, 9, true, c.Alinhamento, corTexto,
                   false);
    cx += c.Largura;
  }
}

void AdicionarCaixaLimitada(TPagina* pagina, double x, double y, double largura, double yLimite, double espessura,
                            TColor corLinha, TColor corPreenchimento, double raio, double alturaMinima,
                            double& altura) {
  altura = 0;
  if (!pagina) return;
  // The minimum would only apply while the box still ends at the limit, so it never changes the height.
  const double resto = yLimite - y;
  const double h = resto > 0 ? resto : 0.0;
  altura = h;
  AdicionarRetangulo(pagina, x, y, largura, h, espessura, corLinha, corPreenchimento, raio);
}

TPaletaModelo PaletaDoModelo(const TOpcoesImpressao& opcoes) {
  TPaletaModelo p;
  p.Monocromatico = opcoes.ModoCor == 1;
  if (p.Monocromatico) {
    p.CorTema = 0xFFFFFF;
    p.CorDoTexto = 0xFFFFFF;
    p.CorSecundaria = 0xC0C0C0;
    p.CorDaBorda = 0xFFFFFF;
    p.CorRealce = 0xFFFFFF;
    p.CorRealceTom = 0xFFFFFF;
    return p;
  }
  TColor b = CorPrimariaEscura;
  if (opcoes.UsarCorVotacao && opcoes.Cor != clNone) b = AjustarCorParaFundo(opcoes.Cor, 0xFFFFFF);
  p.CorTema = b;
  p.CorTemaClara = ClarearCor(b, 85);
  p.CorTemaEscura = EscurecerCor(b, 20);
  p.CorDoTexto = 0;
  p.CorSecundaria = 0x656565;
  p.CorDaBorda = 0xDDD4D0;
  p.CorTema12 = MisturarCores(b, 0xFFFFFF, 0.12);
  p.CorTema18 = MisturarCores(b, 0xFFFFFF, 0.18);
  p.CorTema22 = MisturarCores(b, 0xFFFFFF, 0.22);
  p.CorFundoNota = 0xE8F9FF;
  p.CorRealce = 0x0B86B8;
  p.CorRealceTom = MisturarCores(0x0B86B8, b, 0.35);
  return p;
}
