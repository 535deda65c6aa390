#pragma once
// What the ballot tests share: candidates with photos, a recorder of the ballot's events and sounds,
// and geometry checks.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <ostream>
#include <vector>

#include "booth/janelas/ucedula_controles.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_base.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cedula {

// A ballot inside a shown host window, as the voter window holds it: its changes of size reach it at
// once.
template <class F>
class TNaTela {
 public:
  TNaTela() : host(std::make_unique<QWidget>()) {
    host->resize(2000, 1200);
    frame = new F(host.get());
    host->show();
  }
  F* operator->() const { return frame; }
  F& operator*() const { return *frame; }
  F* get() const { return frame; }
  std::unique_ptr<QWidget> host;
  F* frame = nullptr;
};

// The voter window on a screen of that size, shown and in a session, with the ballot of a position
// loaded in it as the booth loads it: the voter's name and the title first, then the ballot built and
// filled (CarregarCedula: another ballot in the same window, as for the next position).
struct TCedulaNaJanela {
  int modo = 0;  // 0 classic, 1 cards
  int digitos = 2;
  int dispositivo = 0;
  TConcArray lista;
  QString titulo = QStringLiteral("Grêmio estudantil");
  int voto = 1, total = 1;
  bool teste = false;
  QString eleitor;
};
inline void CarregarCedula(TFormVotacao& w, const TCedulaNaJanela& c) {
  w.CriarFrameVoto(c.modo, c.dispositivo);
  w.CarregarCargoNoFrame(c.digitos, c.lista, c.dispositivo);
  w.PrepararEntrada();
  // What the window system would deliver now (the ballot replaced goes).
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
inline std::unique_ptr<TFormVotacao> JanelaComCedula(const QSize& tela, const TCedulaNaJanela& c) {
  auto w = std::make_unique<TFormVotacao>();
  w->resize(tela);
  w->SetModoTela(c.modo);
  w->AplicarModoTeste(c.teste);
  w->show();
  w->SetEleitor(c.eleitor);
  w->SetAguardando(false);
  w->SetTituloCargo(c.titulo, c.voto, c.total);
  CarregarCedula(*w, c);
  return w;
}

// The voter screens the booth opens on: the short 1024-pixel ones (the 150-pixel header leaves the
// ballot 300 to 450 pixels) and some common larger ones.
inline std::vector<QSize> TelasDaUrna() {
  return {{1024, 450}, {1024, 460}, {1024, 470}, {1024, 480}, {1024, 500}, {1024, 520},
          {1024, 540}, {1024, 600}, {1024, 768}, {1280, 720}, {1366, 768}, {1920, 1080}};
}

inline QByteArray Jpeg(int w = 960, int h = 540, int semente = 1) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor((semente * 40) % 256, 120, 200));
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG", 85);
  return b;
}

// A JPEG that starts right and then breaks off into noise.
inline QByteArray JpegCorrompido() {
  QByteArray b = Jpeg(64, 36).left(20);
  b += QByteArray(200, '\x55');
  return b;
}

inline QByteArray Wav() {
  QByteArray b("RIFF\x24\0\0\0WAVEfmt ", 16);
  b += QByteArray(28, '\0');
  return b;
}

inline TConcorrenteInfo Candidato(const QString& numero, const QString& nome, const QString& legenda = QString(),
                                  const QByteArray& foto = QByteArray(), const QByteArray& som = QByteArray()) {
  TConcorrenteInfo c;
  c.id = numero.toInt();
  c.numero = numero;
  c.nome = nome;
  c.legenda = legenda;
  c.foto = foto;
  c.som = som;
  c.tem_foto = !foto.isEmpty();
  c.tem_som = !som.isEmpty();
  return c;
}

// n candidates numbered from 10 (2 digits), every third without a legenda.
inline TConcArray Lista(int n, bool comFoto = false) {
  TConcArray l;
  for (int i = 0; i < n; ++i)
    l.push_back(Candidato(QString::number(10 + i), QStringLiteral("Candidata %1").arg(i + 1),
                          i % 3 == 2 ? QString() : QStringLiteral("Partido %1").arg(i + 1),
                          comFoto ? Jpeg(96, 54, i) : QByteArray()));
  return l;
}

// Every event a ballot fires, in order ("digito:5", "branco", "corrige", "confirma:12", "confirma:").
struct TGravadorEventos {
  QStringList eventos;
  std::vector<TFrameVotoBase*> remetentes;
  QStringList recusar;  // numbers OnValidarNumero refuses
  QStringList validados;
  void Ligar(TFrameVotoBase* f) {
    f->OnDigito = [this](TFrameVotoBase* s, QChar k) {
      eventos << QStringLiteral("digito:") + k;
      remetentes.push_back(s);
    };
    f->OnBranco = [this](TFrameVotoBase* s) {
      eventos << QStringLiteral("branco");
      remetentes.push_back(s);
    };
    f->OnCorrige = [this](TFrameVotoBase* s) {
      eventos << QStringLiteral("corrige");
      remetentes.push_back(s);
    };
    f->OnConfirma = [this](TFrameVotoBase* s, const QString& n) {
      eventos << QStringLiteral("confirma:") + n;
      remetentes.push_back(s);
    };
    f->OnValidarNumero = [this](const QString& n) {
      validados << n;
      return !recusar.contains(n);
    };
  }
};

// The sounds a ballot asks for ("parar", "numero:12:agora", "wav:fila", "som:5:fila").
struct TSonsGravados : ISonsCedula {
  QStringList chamadas;
  bool falhar = false;
  TSonsGravados() { DefinirSonsCedula(this); }
  ~TSonsGravados() override { DefinirSonsCedula(nullptr); }
  static QString Modo(bool f) { return f ? QStringLiteral("fila") : QStringLiteral("agora"); }
  void PararSom() override {
    chamadas << QStringLiteral("parar");
    if (falhar) throw std::runtime_error("sem som");
  }
  void FalarNumero(int n, bool f) override {
    chamadas << QStringLiteral("numero:%1:%2").arg(n).arg(Modo(f));
    if (falhar) throw std::runtime_error("sem som");
  }
  void TocarWavBytes(const QByteArray&, bool f) override {
    chamadas << QStringLiteral("wav:") + Modo(f);
    if (falhar) throw std::runtime_error("sem som");
  }
  void TocarSom(TSomUrna s, bool f) override {
    chamadas << QStringLiteral("som:%1:%2").arg(static_cast<int>(s)).arg(Modo(f));
    if (falhar) throw std::runtime_error("sem som");
  }
};

// A double click as the window system gives it: press, release, press, release, at one place.
inline void DuploClique(QWidget* w) {
  QWidget* janela = w->window();
  QTest::mouseDClick(janela->windowHandle(), Qt::LeftButton, {}, w->mapTo(janela, w->rect().center()));
}

// Runs what is queued (the ballots' confirmations and corrections).
inline void RodarFila() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The widget's rectangle in the coordinates of ancestor.
inline QRect RetanguloEm(const QWidget* w, const QWidget* ancestral) {
  return QRect(w->mapTo(ancestral, QPoint(0, 0)), w->size());
}

// The ballot fills the window under its header: its host takes the rest of the window, the ballot the
// whole host.
inline void CedulaOcupaAJanela(const TFormVotacao& w, const QString& caso) {
  const QWidget* f = w.Frame();
  ASSERT_NE(f, nullptr) << caso.toStdString();
  EXPECT_EQ(RetanguloEm(w.Pvotacao, &w), QRect(0, 0, w.width(), 150)) << caso.toStdString();
  EXPECT_EQ(RetanguloEm(w.PanelHost, &w), QRect(0, 150, w.width(), w.height() - 150)) << caso.toStdString();
  EXPECT_EQ(f->geometry(), w.PanelHost->rect()) << caso.toStdString();
}

// Every widget given lies inside dentro (its own rectangle in dentro's coordinates) and no two overlap.
inline void SemSobreposicao(const std::vector<std::pair<QString, const QWidget*>>& ws, const QWidget* dentro,
                            const QString& caso) {
  const QRect limite(QPoint(0, 0), dentro->size());
  for (size_t i = 0; i < ws.size(); ++i) {
    const QRect a = RetanguloEm(ws[i].second, dentro);
    EXPECT_TRUE(limite.contains(a)) << caso.toStdString() << " " << ws[i].first.toStdString() << " fora: "
                                    << a.x() << "," << a.y() << " " << a.width() << "x" << a.height();
    for (size_t j = i + 1; j < ws.size(); ++j) {
      const QRect b = RetanguloEm(ws[j].second, dentro);
      EXPECT_FALSE(a.intersects(b)) << caso.toStdString() << " " << ws[i].first.toStdString() << " x "
                                    << ws[j].first.toStdString() << ": " << a.y() << "+" << a.height() << " / "
                                    << b.y() << "+" << b.height();
    }
  }
}

// Where the label's text is drawn, in the coordinates of ancestral: its lines laid out as the label
// lays them (alignment, wrapping) within its contents. An empty rectangle for an empty text.
inline QRect TextoDesenhado(const QLabel* l, const QWidget* ancestral) {
  if (l->text().isEmpty()) return {};
  const int quebra = l->wordWrap() ? Qt::TextWordWrap : 0;
  const QRect r = QFontMetrics(l->font()).boundingRect(l->contentsRect(), int(l->alignment()) | quebra, l->text());
  return r.translated(l->mapTo(ancestral, QPoint(0, 0)));
}

// Where a number's digits are drawn, in the coordinates of ancestral: their ink on the line the label
// lays out (digits have no accents and no descenders; the font's line is taller than they are).
inline QRect DigitosDesenhados(const QLabel* l, const QWidget* ancestral) {
  if (l->text().isEmpty()) return {};
  const QFontMetrics fm(l->font());
  const QRect linha = fm.boundingRect(l->contentsRect(), int(l->alignment()), l->text());
  return fm.tightBoundingRect(l->text())
      .translated(linha.left(), linha.top() + fm.ascent())
      .translated(l->mapTo(ancestral, QPoint(0, 0)));
}

// Every shown text, line and picture given is drawn inside dentro, every text inside its own label (none
// is clipped), and no two of them meet.
struct TDesenho {
  QString nome;
  QRect r;
};
inline void TextosSemSobreposicao(const std::vector<std::pair<QString, const QLabel*>>& textos,
                                  const std::vector<TDesenho>& desenhos, const QWidget* dentro, const QString& caso) {
  std::vector<TDesenho> outros;
  outros.reserve(desenhos.size() + textos.size());
  outros.insert(outros.end(), desenhos.begin(), desenhos.end());
  for (const auto& [nome, l] : textos) {
    if (l->isHidden() || l->text().isEmpty()) continue;
    const QRect d = TextoDesenhado(l, dentro);
    EXPECT_TRUE(QRect(l->mapTo(dentro, QPoint(0, 0)), l->size()).contains(d))
        << caso.toStdString() << " " << nome.toStdString() << " passa do rótulo: " << d.y() << "+" << d.height()
        << " em " << l->height();
    outros.push_back({nome, d});
  }
  const QRect limite(QPoint(0, 0), dentro->size());
  for (size_t i = 0; i < outros.size(); ++i) {
    EXPECT_TRUE(limite.contains(outros[i].r)) << caso.toStdString() << " " << outros[i].nome.toStdString() << " fora";
    for (size_t j = i + 1; j < outros.size(); ++j)
      EXPECT_FALSE(outros[i].r.intersects(outros[j].r))
          << caso.toStdString() << " " << outros[i].nome.toStdString() << " x " << outros[j].nome.toStdString() << ": "
          << outros[i].r.y() << "+" << outros[i].r.height() << " / " << outros[j].r.y() << "+" << outros[j].r.height();
  }
}

// The widest texts a candidate's name or legenda may hold (40 characters): wide letters, wide capitals
// with accents, one word of 40 letters; and a coalition's legenda with one long word in its middle.
inline QStringList TextosLargos() {
  return {QStringLiteral("Coligação WWWWWWWWWWWWWWWW Unidos"),
          QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
          QStringLiteral("WWWWWWWWWWWWW MMMMMMMMMMMMM WWWWWWWWWWWW"),
          QStringLiteral("ÂNGELA MÁRCIA WANDERLEY MOURÃO QUEIRÓZ W"),
          QStringLiteral("ÉDIPO ÂNDRÉ WÊNDEL MÖLLER ÇAMPOS ÃÕÊÁÉÍÓ"),
          QStringLiteral("Partido da Renovação Democrática Popular")};
}

// The caption shows the whole text in its order: its lines are the text's own pieces, broken at its
// blanks or inside a word, nothing left out and nothing added.
inline bool LeInteiro(const QString& legenda, const QString& completo) {
  qsizetype pos = 0;
  for (const QString& linha : legenda.split(QLatin1Char('\n'))) {
    while (pos < completo.size() && completo.at(pos).isSpace()) ++pos;
    if (linha.isEmpty() || completo.mid(pos, linha.size()) != linha) return false;
    pos += linha.size();
  }
  return pos == completo.size();
}

// A text from the data as its label shows it, fitted to a box largura wide (inside the label): in a font
// of at least minimo points, every word (and, on a label that does not wrap, the whole line) no wider than
// the box in the font the label draws with, the wrapped lines within the label's height; the whole text
// (its lines may break a word too wide for the box), or, at minimo exactly, its beginning with "…" right
// after its last letter.
inline void TextoCabeNaCaixa(const QLabel* l, const QString& completo, int largura, int minimo) {
  const QFontMetrics fm(l->font());
  const QString t = l->text();
  EXPECT_GE(l->font().pointSize(), minimo);
  EXPECT_LE(largura, l->contentsRect().width());
  for (const QString& palavra : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    EXPECT_LE(fm.horizontalAdvance(palavra), largura) << palavra.toStdString();
  if (l->wordWrap()) {
    const QRect escrito = fm.boundingRect(QRect(0, 0, largura, 100000), Qt::TextWordWrap | Qt::AlignLeft, t);
    EXPECT_LE(escrito.height(), l->contentsRect().height()) << t.toStdString();
  } else {
    EXPECT_FALSE(t.contains(QLatin1Char('\n')));
    EXPECT_LE(fm.horizontalAdvance(t), largura) << t.toStdString();
  }
  if (t.simplified() != completo.simplified() && !LeInteiro(t, completo)) {
    EXPECT_EQ(l->font().pointSize(), minimo) << t.toStdString();
    ASSERT_TRUE(t.endsWith(QStringLiteral("…"))) << t.toStdString();
    EXPECT_FALSE(t.endsWith(QStringLiteral(" …"))) << t.toStdString();
    const QString inicio = t.chopped(1).simplified();
    EXPECT_FALSE(inicio.isEmpty());
    EXPECT_TRUE(completo.simplified().startsWith(inicio)) << t.toStdString();
  }
}

}  // namespace cedula
