#include "documents/ucomponentesrelatorio.h"

#include <QFontMetrics>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "documents/ufontesdocumentos.h"

double MedirLarguraTextoMm(const QString& fonte, double tamanho, const QString& texto, int dpi, bool negrito) {
  RegistrarFontesDocumentos();
  if (dpi <= 0) return 0.0;
  // LarguraTextoMm's metrics, kept per font and size once the document fonts are registered: a
  // document measures thousands of texts in a handful of sizes. Never freed, so that no font outlives
  // Qt's font database at the program's end.
  // The bold face is the one the PNG renderer draws with: the same family list on a 96 dpi picture.
  struct TMedidor {
    QString fonte;
    double tamanho;
    bool negrito;
    QFontMetrics metricas;
  };
  thread_local auto* medidores = new std::vector<TMedidor>;
  for (const TMedidor& m : *medidores)
    if (m.tamanho == tamanho && m.negrito == negrito && m.fonte == fonte)
      return m.metricas.horizontalAdvance(texto) * 25.4 / dpi;
  if (negrito) {
    QImage tela(8, 8, QImage::Format_RGB32);
    tela.setDotsPerMeterX(3780);
    tela.setDotsPerMeterY(3780);
    const QFont negrita = FonteDocumento(FamiliasDaFonte(fonte, FamiliasPng()), tamanho, true);
    medidores->push_back({fonte, tamanho, true, QFontMetrics(negrita, &tela)});
  } else {
    medidores->push_back({fonte, tamanho, false, MetricasTexto(fonte, tamanho)});
  }
  return medidores->back().metricas.horizontalAdvance(texto) * 25.4 / dpi;
}

QStringList QuebrarTexto(const QString& fonte, double tamanho, const QString& texto, double largura, int dpi,
                         bool negrito) {
  return QuebrarEntrePalavras(texto, [&](const QString& linha) {
    return MedirLarguraTextoMm(fonte, tamanho, linha, dpi, negrito) <= largura;
  });
}

TTextoAjustado AjustarTextoNaLargura(const QString& fonte, const QString& texto, int tamanho, double largura,
                                     int maxLinhas, bool negrito) {
  TTextoAjustado r;
  const double minimo = tamanho / 2.0;
  int t = tamanho;
  const auto medir = [&](const QString& s) { return MedirLarguraTextoMm(fonte, t, s, 96, negrito); };
  while (true) {
    if (medir(texto) <= largura) {
      r.Tamanho = t;
      r.Linhas = QStringList{texto};
      return r;
    }
    if (t - 2 < minimo) break;
    t -= 2;
  }
  r.Tamanho = t;
  QStringList linhas = QuebrarTexto(fonte, t, texto, largura, 96, negrito);
  const int n = std::max(1, maxLinhas);
  if (linhas.size() > n) {
    QStringList resto = linhas.mid(n - 1);
    linhas = linhas.mid(0, n - 1);
    linhas << resto.join(QLatin1Char(' '));
  }
  const QString reticencias = QStringLiteral("…");
  for (QString& l : linhas) {
    // A word longer than the box, or the rest of the lines that do not fit: cut to fit.
    if (medir(l) <= largura) continue;
    r.Inteiro = false;
    while (!l.isEmpty() && medir(l + reticencias) > largura) l.chop(1);
    l += reticencias;
    if (medir(l) > largura) l.clear();
  }
  r.Linhas = linhas;
  return r;
}

double MedirLarguraPdfMm(const QString& fonte, double tamanho, const QString& texto) {
  RegistrarFontesDocumentos();
  // Measured at 720 points, where whole pixels are a hundredth of a point of the size drawn, and
  // scaled: the PDF places its glyphs at their own advances. The metrics are kept per font, as above.
  constexpr double kGrande = 720;
  struct TMedidor {
    QString fonte;
    QFontMetricsF metricas;
  };
  thread_local auto* medidores = new std::vector<TMedidor>;
  const TMedidor* m = nullptr;
  for (const TMedidor& x : *medidores)
    if (x.fonte == fonte) m = &x;
  if (!m) {
    QImage tela(8, 8, QImage::Format_RGB32);
    tela.setDotsPerMeterX(2835);  // 72 dpi, as the PDF
    tela.setDotsPerMeterY(2835);
    QFont f = FonteDocumento(FamiliasDaFonte(fonte, FamiliasPdf()), kGrande);
    f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::ForceOutline));
    medidores->push_back({fonte, QFontMetricsF(f, &tela)});
    m = &medidores->back();
  }
  return m->metricas.horizontalAdvance(texto) * tamanho / kGrande * 25.4 / 72.0;
}

TTextoAjustado AjustarTextoNoBloco(const QString& fonte, const QString& texto, int tamanho, double largura,
                                   const std::function<int(int)>& linhasNoTamanho, TQuebraBloco quebra) {
  const auto cabem = [&](int t) {
    const int n = linhasNoTamanho(t);
    return n <= 0 ? std::numeric_limits<int>::max() : n;
  };
  // The wrapped lines of a size when the block holds them; none when it does not.
  const auto tentar = [&](int t, QStringList& linhas) {
    const auto cabe = [&](const QString& l) { return MedirLarguraPdfMm(fonte, t, l) <= largura; };
    linhas = quebra == TQuebraBloco::Exata ? QuebrarPartindoPalavras(texto, cabe) : QuebrarEntrePalavras(texto, cabe);
    if (static_cast<int>(linhas.size()) > cabem(t)) return false;
    for (const QString& l : linhas)
      if (MedirLarguraPdfMm(fonte, t, l) > largura) return false;  // a word wider than the block
    return true;
  };
  TTextoAjustado r;
  const int menor = MenorTamanhoAjustado(tamanho);
  QStringList linhas;
  if (tentar(tamanho, linhas)) return TTextoAjustado{tamanho, linhas};
  // A smaller size holds the text in no more lines and the block in no fewer: the largest size that
  // holds it is found halving the range between the smallest and the one that failed.
  if (tentar(menor, linhas)) {
    int acima = tamanho, achado = menor;  // the first does not hold the text, the second does
    QStringList melhores = linhas;
    while (acima - achado > 1) {
      const int meio = (acima + achado) / 2;
      if (tentar(meio, linhas)) {
        achado = meio;
        melhores = linhas;
      } else {
        acima = meio;
      }
    }
    return TTextoAjustado{achado, melhores};
  }
  // At the smallest size: the lines the block holds, the rest of the text on the last of them, and
  // each line still too wide cut with "…".
  r.Tamanho = menor;
  r.Inteiro = false;
  const int n = std::min(static_cast<int>(linhas.size()), cabem(menor));
  if (static_cast<int>(linhas.size()) > n) {
    // Broken as the text stands, the lines follow each other with nothing between them.
    const QString resto =
        QStringList(linhas.mid(n - 1)).join(quebra == TQuebraBloco::Exata ? QString() : QStringLiteral(" "));
    linhas = linhas.mid(0, n - 1);
    linhas << resto;
  }
  const QString reticencias = QStringLiteral("…");
  const auto medir = [&](const QString& s) { return MedirLarguraPdfMm(fonte, menor, s); };
  for (QString& l : linhas) {
    if (medir(l) <= largura) continue;
    while (!l.isEmpty() && medir(l + reticencias) > largura) l.chop(1);
    while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    if (l.isEmpty() && medir(reticencias) > largura) continue;
    l += reticencias;
  }
  linhas.removeAll(QString());
  r.Linhas = linhas;
  return r;
}

double PassoLinhaMm(int tamanho) { return tamanho * 25.4 / 72.0 * 1.15; }

int MenorTamanhoAjustado(int tamanho) {
  const int menor = static_cast<int>(std::ceil(tamanho / 2.0));
  int t = tamanho;
  while (t - 2 >= menor) t -= 2;
  return t;
}

TTextoNaCaixa ArranjarTextoNaCaixa(const QString& fonte, double x, double y, double largura, double altura,
                                   const QString& texto, int tamanho, int alinhamento, bool medirNegrito) {
  TTextoNaCaixa r;
  const QString t = texto.trimmed();
  if (t.isEmpty() || largura <= 0) return r;
  const int menorPasso = MenorTamanhoAjustado(tamanho);
  const int maxLinhas = std::max(1, static_cast<int>(std::floor(altura / PassoLinhaMm(menorPasso) + 1e-9)));
  const TTextoAjustado a = AjustarTextoNaLargura(fonte, t, tamanho, largura, maxLinhas, medirNegrito);
  r.Tamanho = a.Tamanho;
  const double passo = PassoLinhaMm(a.Tamanho);
  for (int i = 0; i < a.Linhas.size(); ++i) {
    const QString& l = a.Linhas[i];
    if (l.isEmpty()) continue;
    const double w = MedirLarguraTextoMm(fonte, a.Tamanho, l, 96, medirNegrito);
    double xl = x;
    if (alinhamento == 1 || alinhamento == 2) xl += alinhamento == 1 ? (largura - w) / 2 : largura - w;
    r.Linhas.push_back({xl, y + i * passo, w, l});
  }
  return r;
}

int AdicionarTextoNaCaixa(TPagina* pagina, const QString& fonte, double x, double y, double largura, double altura,
                          const QString& texto, int tamanho, bool negrito, int alinhamento, TColor cor,
                          bool medirNegrito) {
  if (!pagina) return 0;
  const TTextoNaCaixa a = ArranjarTextoNaCaixa(fonte, x, y, largura, altura, texto, tamanho, alinhamento, medirNegrito);
  for (const TLinhaNaCaixa& l : a.Linhas)
    AdicionarTexto(pagina, fonte, l.X, l.Y, 0, l.Texto, a.Tamanho, negrito, 0, cor, false);
  return static_cast<int>(a.Linhas.size());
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
