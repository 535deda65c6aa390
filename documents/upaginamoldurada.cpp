/*
 * Builds the framed pages of prose documents. PrepararPaginaMoldurada gathers the header
 * parameters and palette, NovaPaginaMoldurada appends an A4 page with its header and bounded frame
 * and resets the writing position y, and AdicionarParagrafo moves y down, calling GarantirEspaco
 * to break pages whole. The remaining helpers clean up blanks and punctuation in text.
 */
#include "documents/upaginamoldurada.h"

#include <algorithm>

#include "documents/ucomponentesrelatorio.h"

void NovaPaginaMoldurada(TPaginaMoldurada& m, bool continuacao) {
  // Without a document nothing is added, and Pagina keeps its previous value.
  if (!m.Doc) return;
  TPagina* p = m.Doc->AdicionarPagina(210, 297, m.Orientacao);
  m.Pagina = p;
  p->Margens = MargensPadrao();
  m.x0 = p->Margens.Esquerda;
  m.w0 = p->Largura - p->Margens.Esquerda - p->Margens.Direita;
  AdicionarModeloPadrao(p, m.Cabecalho);
  // The limit sits 12 mm above the bottom margin, 273 mm on A4, but never less than 40 mm below
  // the top margin.
  m.yLimite = p->Altura - p->Margens.Inferior - 12;
  if (m.yLimite < p->Margens.Superior + 40) m.yLimite = p->Margens.Superior + 40;
  // The frame starts 14 mm below the header; with a header height of 30 it starts at 56 mm.
  m.yTopo = AlturaCabecalho(m.Cabecalho) + p->Margens.Superior + 14;
  double altura = 0;
  AdicionarCaixaLimitada(p, m.x0, m.yTopo, m.w0, m.yLimite, 0.3, m.CorDaBorda, 0xFFFFFF, 4, 40, altura);
  m.xTexto = m.x0 + 8;
  m.wTexto = m.w0 - 16;
  m.y = m.yTopo + 8;
  if (continuacao) {
    AdicionarTexto(p, QStringLiteral("Arial"), m.xTexto, m.y, m.wTexto, QStringLiteral("Continuação"), 9, false, 0,
                   m.CorSecundaria, false);
    m.y += 6;
  }
}

void GarantirEspaco(TPaginaMoldurada& m, double altura) {
  // Having no current page also starts a new page.
  if (!m.Pagina || m.y + altura > m.yLimite - 6) NovaPaginaMoldurada(m, true);
}

void AdicionarParagrafo(TPaginaMoldurada& m, const QString& texto, double espaco) {
  const QString t = NormalizarPontuacao(texto);
  QStringList linhas = QuebrarTexto(QStringLiteral("Arial"), 11, t, m.wTexto, 96);
  // Empty text still takes one blank line.
  if (linhas.isEmpty()) linhas << QString();
  // The whole paragraph is checked at once, at 4.6 mm per line, so three lines with espaco 2 need
  // 15.8 mm.
  GarantirEspaco(m, linhas.size() * 4.6 + espaco);
  for (const QString& l : linhas) {
    AdicionarTexto(m.Pagina, QStringLiteral("Arial"), m.xTexto, m.y, m.wTexto, l, 11, false, 0, m.CorDoTexto, false);
    m.y += 4.6;
  }
  m.y += espaco;
}

QString TextoOuPadrao(const QString& texto, const QString& padrao) {
  const QString t = texto.trimmed();
  return t.isEmpty() ? padrao : t;
}

QString NormalizarEspacos(const QString& texto) {
  QString s = texto;
  for (QChar& c : s)
    if (c.unicode() < 32) c = QLatin1Char(' ');
  while (s.contains(QStringLiteral("  "))) s.replace(QStringLiteral("  "), QStringLiteral(" "));
  return s.trimmed();
}

QString NormalizarPontuacao(const QString& texto) {
  QString s = NormalizarEspacos(texto);
  s.replace(QStringLiteral(" ,"), QStringLiteral(","));
  s.replace(QStringLiteral(" ."), QStringLiteral("."));
  s.replace(QStringLiteral(" ;"), QStringLiteral(";"));
  s.replace(QStringLiteral(" :"), QStringLiteral(":"));
  s.replace(QStringLiteral(",,"), QStringLiteral(","));
  return s.trimmed();
}

TPaginaMoldurada PrepararPaginaMoldurada(TDocumentoRelatorio& doc, const TOpcoesImpressao& opcoes,
                                         const TDadosDocumento& dados, int orientacao) {
  TPaletaModelo paleta;
  TPaginaMoldurada m;
  m.Cabecalho = PreparacaoPadrao(doc, opcoes, dados, &paleta);
  m.Doc = &doc;
  m.Orientacao = orientacao;
  m.CorDoTexto = paleta.CorDoTexto;
  m.CorSecundaria = paleta.CorSecundaria;
  m.CorDaBorda = paleta.CorDaBorda;
  m.CorTema = paleta.CorTema;
  return m;
}
