// The social-network pictures: winner, candidate and participants posts, Story and feed post, their
// gradient, backgrounds, fitted texts and emissions, read back as pictures (sizes, pixels, zbarimg).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/mount.h>

#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uqrcode.h"
#include "core/urelogio.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/ugravacao.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upostagem_concorrente.h"
#include "documents/upostagens.h"
#include "documents/urenderizadorpng.h"
#include "ferramentas.h"
#include "support/apoio.h"

namespace {

// This is the text the posts' QR must decode to. Opcoes surrounds it with spaces, and LerQR trims
// zbarimg's output before the comparison.
const QString kLink = QStringLiteral("https://eleicao.exemplo.org/v/42");

// Answers the save and folder dialogs with the folders the test sets, and counts each question in
// perguntas.
class PastaFalsa : public IDialogosDocumentos {
 public:
  QString pasta;      // answer of the folder choice ("" = cancel)
  QString arquivos;   // folder where single files are saved under the proposed name ("" = cancel)
  int perguntas = 0;
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    ++perguntas;
    if (arquivos.isEmpty()) return false;
    // The file name comes from MontarNomeDocumento, so a test can predict the saved path under
    // arquivos, such as the Story's file.
    arquivo = arquivos + QLatin1Char('/') + MontarNomeDocumento(tipo, titulo, detalhe, formato);
    return true;
  }
  bool EscolherPastaSaida(const QString&, QString& p) override {
    ++perguntas;
    p = pasta;
    return !p.isEmpty();
  }
};

// The page rendered as the PNG renderer paints it.
QImage Pintar(const TDocumentoRelatorio& doc) {
  // No file name is set, so the page is only painted and is read back from Imagem().
  TRenderizadorPNG r;
  doc.Renderizar(r);
  return r.Imagem();
}

// Keeps the page's text elements in page order; the dynamic_cast skips rectangles, pictures and
// every other kind.
std::vector<const TElementoTexto*> Textos(const TPagina& p) {
  std::vector<const TElementoTexto*> r;
  for (const auto& e : p.Elementos)
    if (auto* t = dynamic_cast<const TElementoTexto*>(e.get())) r.push_back(t);
  return r;
}

const TElementoTexto* TextoCom(const TPagina& p, const QString& fragmento) {
  // Returns the first text in page order that contains the fragment, or nullptr. Tests pass the
  // result to EXPECT_TRUE as a presence check.
  for (const TElementoTexto* t : Textos(p))
    if (t->Texto.contains(fragmento)) return t;
  return nullptr;
}

QString TodosOsTextos(const TPagina& p) {
  QStringList l;
  for (const TElementoTexto* t : Textos(p)) l << t->Texto;
  // Joined with '|', so a fragment without '|' can only match inside one element. An empty page
  // gives an empty string.
  return l.join(QLatin1Char('|'));
}

int Imagens(const TPagina& p) {
  int n = 0;
  // Counts picture elements, which shows that adding the QR adds exactly one picture.
  for (const auto& e : p.Elementos) n += dynamic_cast<const TElementoImagem*>(e.get()) ? 1 : 0;
  return n;
}

// Perceived brightness with the 0.299 / 0.587 / 0.114 weights, from 0 for black to 255 for white.
double Luz(QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); }

// Mean brightness of a band of rows.
double LuzDasLinhas(const QImage& img, int y0, int y1) {
  double s = 0;
  int n = 0;
  // Samples every 7th column of rows y0 to y1 - 1. An empty band returns 0 instead of dividing by
  // zero.
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < img.width(); x += 7) {
      s += Luz(img.pixel(x, y));
      ++n;
    }
  return n ? s / n : 0;
}

// zbarimg's text and exit code for the picture.
QString LerQR(const QImage& img, int* codigo) {
  // Each call saves into a new folder made from 'qr' and runs zbarimg quietly with raw output. Its
  // exit code goes into codigo.
  const QString arq = apoio::NovaPasta(QStringLiteral("qr")) + QStringLiteral("/p.png");
  img.save(arq);
  return ferramentas::Rodar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), arq}, codigo)
      .trimmed();
}

// Photo bytes: a w × h PNG filled with one colour.
QByteArray PngDeTamanho(int w, int h, QColor cor) { return ferramentas::PngCheio(w, h, cor); }

class Postagens : public ::testing::Test {
 protected:
  // The data module is created and set as the global Dtm before any helper runs SQL through d. The
  // URL opener records the local path of each opened URL and reports success instead of opening
  // it.
  void SetUp() override {
    apoio::NovoXdgData();
    d = new TDtm;
    Dtm = d;
    d->DataModuleCreate();
    DefinirDialogosDocumentos(&falsa);
    DefinirAbridorUrl([this](const QUrl& u) {
      abertos << u.toLocalFile();
      return true;
    });
    // The institution name drawn beside the logo; several tests look for it, or change it, in the
    // posts.
    InstituicaoAtual = QStringLiteral("Escola Estadual Aurora");
    Atual.VotacaoAtualCor = 0x336699;
  }
  void TearDown() override {
    // The injected database failure is cleared first so it cannot reach the next test. Each global
    // SetUp set is then undone, and the data module is deleted before Dtm is cleared.
    FalharChamadaDoBanco(0);
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    InstituicaoAtual.clear();
    Atual.VotacaoAtualCor = clNone;
    delete d;
    Dtm = nullptr;
  }

  qint64 NovaVotacao(const QString& titulo, TColor cor = 0x336699) {
    // The counter lives for the whole process, so each election gets a distinct uuid, p-1, p-2 and
    // so on, across all tests in the run.
    static int n = 0;
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor, data_prevista) "
                        "VALUES (:u, :t, 0, :c, '2026-04-20')"),
         {{QStringLiteral("u"), QStringLiteral("p-%1").arg(++n)},
          {QStringLiteral("t"), titulo},
          {QStringLiteral("c"), cor}});
    // The new row's id is the key the other helpers take.
    return d->Query.UltimoIdInserido();
  }
  // ordem is the position's display order and qtdeWin its number of places. Digits, votes per
  // voter and repetition are fixed.
  qint64 NovoCargo(qint64 v, const QString& nome, int ordem, int qtdeWin = 1) {
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                        "ordem_exibicao, repetir) VALUES (:v, :n, 2, :w, 1, :o, 0)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("w"), qtdeWin},
          {QStringLiteral("o"), ordem}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoConcorrente(qint64 c, const QString& numero, const QString& nome, const QByteArray& foto = {},
                         const QString& legenda = {}) {
    // A null number and an empty photo are stored as SQL NULL, which covers candidates with no
    // number or no picture.
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda, foto) VALUES (:c, :n, :m, :l, :f)"),
         {{QStringLiteral("c"), c},
          {QStringLiteral("n"), numero.isNull() ? QVariant() : QVariant(numero)},
          {QStringLiteral("m"), nome},
          {QStringLiteral("l"), legenda},
          {QStringLiteral("f"), foto.isEmpty() ? QVariant() : QVariant(foto)}});
    return d->Query.UltimoIdInserido();
  }
  // peso is the group's weight, which counts when votes are weighted.
  qint64 NovoGrupo(qint64 v, const QString& nome, int peso = 1) {
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, :p)"),
         {{QStringLiteral("v"), v}, {QStringLiteral("n"), nome}, {QStringLiteral("p"), peso}});
    return d->Query.UltimoIdInserido();
  }
  void Votar(qint64 v, qint64 g, qint64 c, qint64 k, const QString& tipo, int vezes) {
    // Inserts one row per vote. A candidate id of 0 or less stores NULL, as the blank and null
    // votes below do.
    for (int i = 0; i < vezes; ++i)
      d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                          "VALUES (:v, :g, :c, :k, 1, :t)"),
           {{QStringLiteral("v"), v}, {QStringLiteral("g"), g}, {QStringLiteral("c"), c},
            {QStringLiteral("k"), k > 0 ? QVariant(k) : QVariant()}, {QStringLiteral("t"), tipo}});
  }
  TOpcoesImpressao Opcoes(const QString& titulo, bool link, TColor cor = 0x336699) const {
    TOpcoesImpressao o;
    // Options for one post: Formato 1, the given colour used as the election's colour, and the
    // link passed with spaces around it, used only when link is true.
    o.Formato = 1;
    o.TituloVotacao = titulo;
    o.UsarCorVotacao = true;
    o.Cor = cor;
    o.UsarLink = link;
    o.Link = QStringLiteral("  ") + kLink + QStringLiteral(" ");
    // Another picture stored for the election: the posts never draw it.
    o.QRCode = QRCodePngStream(QStringLiteral("https://outro.exemplo/qr-guardado"), 300);
    return o;
  }
  // Lists only files, sorted by name, so the lists compare in a fixed order.
  QStringList Arquivos(const QString& p) const { return QDir(p).entryList(QDir::Files, QDir::Name); }
  // Every entry of the folder, hidden ones included.
  static QStringList Entradas(const QString& p) {
    // Unlike Arquivos, this also lists hidden files and folders, so a leftover temporary file or
    // folder shows up.
    return QDir(p).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }
  // A picture the user had in the folder before the emission, under a name the emission also writes.
  static QByteArray DeixarArquivoAntigo(const QString& arquivo) {
    // A 4 × 4 red PNG, to tell the user's file apart from what the emissions write.
    const QByteArray antigo = ferramentas::PngCheio(4, 4, Qt::red);
    QFile f(arquivo);
    // An empty result tells the caller the write failed; each caller asserts it is not empty.
    if (!f.open(QIODevice::WriteOnly) || f.write(antigo) != antigo.size()) return {};
    return antigo;
  }
  static QByteArray Ler(const QString& arquivo) {
    QFile f(arquivo);
    // Returns an empty array when the file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // One name per line, so a failing comparison prints readable lists.
  static std::string Lista(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

  TDtm* d = nullptr;
  // Records the messages and errors shown; the tests count them through dialogos.d.
  apoio::DialogosNoTeste dialogos;
  // Answers the document dialogs installed in SetUp; tests set its folders before each emission.
  PastaFalsa falsa;
  // Local paths given to the URL opener, in the order they were opened.
  QStringList abertos;
};

}  // namespace

// ---- Colours and gradient -------------------------------------------------------------------------------

TEST(PostagensCores, HsvIdaEVolta) {
  struct Caso {
    TColor cor;
    double h, s, v;
  };
  // Worked case: for 153, 102, 51 the maximum is 153, so V = 0.6, S = (153 − 51) / 153 = 2/3 and H
  // = 60 × (102 − 51) / 102 = 30. For 255, 0, 128 red is the maximum and blue exceeds green, so H
  // = 360 − 60 × 128 / 255 ≈ 329.88. Greys have S = 0 and H = 0.
  const Caso casos[] = {
      {RGBToColor(255, 0, 0), 0, 1, 1},         {RGBToColor(0, 255, 0), 120, 1, 1},
      {RGBToColor(0, 0, 255), 240, 1, 1},       {RGBToColor(153, 102, 51), 30, 2.0 / 3, 0.6},
      {RGBToColor(255, 0, 128), 329.88, 1, 1},  {RGBToColor(0, 0, 0), 0, 0, 0},
      {RGBToColor(255, 255, 255), 0, 0, 1},     {RGBToColor(128, 128, 128), 0, 0, 128 / 255.0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.cor);
    const THSV x = CorParaHSV(c.cor);
    EXPECT_NEAR(x.H, c.h, 0.01);
    EXPECT_NEAR(x.S, c.s, 1e-9);
    EXPECT_NEAR(x.V, c.v, 1e-9);
    // Hue is kept in [0, 360).
    EXPECT_GE(x.H, 0);
    EXPECT_LT(x.H, 360);
    // Converting back must give exactly the same 24-bit colour.
    EXPECT_EQ(HSVParaCor(x.H, x.S, x.V), c.cor);
  }
  // Every 24-bit colour on a coarse grid comes back unchanged.
  for (int r = 0; r < 256; r += 17)
    for (int g = 0; g < 256; g += 15)
      for (int b = 0; b < 256; b += 51) {
        // The grid has 16 × 18 × 6 = 1728 colours: red in steps of 17, green in steps of 15 and
        // blue in steps of 51, each reaching 255.
        const TColor c = RGBToColor(r, g, b);
        const THSV x = CorParaHSV(c);
        ASSERT_EQ(HSVParaCor(x.H, x.S, x.V), c) << r << "," << g << "," << b;
      }
  // Hue outside 0..360 is brought back; channels are limited.
  EXPECT_EQ(HSVParaCor(-120, 1, 1), HSVParaCor(240, 1, 1));
  // Adding or subtracting 360 turns -120 into 240 and 480 into 120. S = 2 and V = 3 are then
  // limited to 1, which gives pure red.
  EXPECT_EQ(HSVParaCor(480, 1, 1), HSVParaCor(120, 1, 1));
  EXPECT_EQ(HSVParaCor(0, 2, 3), RGBToColor(255, 0, 0));
  // 0.5 x 255 = 127.5: the half goes to the even neighbour.
  EXPECT_EQ(HSVParaCor(0, 0, 0.5), RGBToColor(128, 128, 128));
}

TEST(PostagensCores, PrimeiraEUltimaFaixaDeCadaGradiente) {
  struct Caso {
    const char* nome;
    const TParametrosGradiente* p;
    TColor base, topo, ultima;
  };
  const TColor marrom = RGBToColor(153, 102, 51), azul = RGBToColor(30, 60, 200), cinza = RGBToColor(240, 240, 240);
  const Caso casos[] = {
      {"participants", &GradienteParticipantes, marrom, 0x204C77, 0x3C84C4},
      {"winner", &GradienteVencedor, marrom, 0x204C77, 0x3C84C4},
      {"candidate", &GradienteConcorrente, marrom, 0x1E4B77, 0x3983C4},
      {"story/feed", &GradienteRedes, marrom, 0x204C77, 0x3C7FBB},
      {"participants blue", &GradienteParticipantes, azul, 0x9C240A, 0xFF3E1E},
      {"candidate blue", &GradienteConcorrente, azul, 0x9C2207, 0xFF3A19},
      {"story blue", &GradienteRedes, azul, 0x9C240A, 0xF43F20},
      {"grey gets the saturation floor", &GradienteRedes, cinza, 0x4747BB, 0x666BFF},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Strip 0 is the top colour, so CorDaFaixa at index 0 and CorDoTopo must agree. The last
    // strip's index is Faixas − 1.
    EXPECT_EQ(CorDaFaixa(c.base, *c.p, 0), c.topo);
    EXPECT_EQ(CorDoTopo(c.base, *c.p), c.topo);
    EXPECT_EQ(CorDaFaixa(c.base, *c.p, c.p->Faixas - 1), c.ultima);
  }
  // The participants' gradient has 260 strips and the Story and feed gradient has 240.
  EXPECT_EQ(GradienteParticipantes.Faixas, 260);
  EXPECT_EQ(GradienteRedes.Faixas, 240);

  // The strips cover the area from top to bottom, overlapping by 0.2 mm; nothing for an empty area.
  TPagina p;
  // 260 mm split into 260 strips gives a 1 mm step and 1.2 mm per strip. The first strip spans 10
  // to 11.2, and the last ends at 10 + 260 + 0.2 = 270.2.
  AdicionarGradiente(&p, 5, 10, 100, 260, marrom, GradienteVencedor);
  ASSERT_EQ(p.Elementos.size(), 260u);
  auto* primeira = dynamic_cast<TElementoRetangulo*>(p.Elementos.front().get());
  auto* ultima = dynamic_cast<TElementoRetangulo*>(p.Elementos.back().get());
  ASSERT_TRUE(primeira && ultima);
  EXPECT_DOUBLE_EQ(primeira->Y, 10);
  EXPECT_DOUBLE_EQ(primeira->X, 5);
  EXPECT_DOUBLE_EQ(primeira->Largura, 100);
  EXPECT_NEAR(primeira->Altura, 1.2, 1e-9);
  EXPECT_NEAR(ultima->Y + ultima->Altura, 270.2, 1e-9);
  // Strips are added from the top, so the front element carries the top colour and the back one
  // the last strip's colour.
  EXPECT_EQ(primeira->CorPreenchimento, 0x204C77);
  EXPECT_EQ(ultima->CorPreenchimento, 0x3C84C4);
  TPagina vazia;
  // A zero width, a negative height and a null page each add nothing, and none of them may crash.
  AdicionarGradiente(&vazia, 0, 0, 0, 100, marrom, GradienteVencedor);
  AdicionarGradiente(&vazia, 0, 0, 100, -1, marrom, GradienteVencedor);
  AdicionarGradiente(nullptr, 0, 0, 100, 100, marrom, GradienteVencedor);
  EXPECT_TRUE(vazia.Elementos.empty());
}

// ---- Texts ------------------------------------------------------------------------------------------------

TEST(PostagensTextos, TamanhoDoNumero) {
  struct Caso {
    QString numero;
    int inicial;
  };
  // inicial is the starting size for each length: 170 up to two characters, then 140, 118, 98 and
  // 90. The em dash counts as one character.
  const Caso casos[] = {{QStringLiteral("7"), 170},      {QStringLiteral("12"), 170},   {QStringLiteral("123"), 140},
                        {QStringLiteral("1234"), 118},   {QStringLiteral("12345"), 98}, {QStringLiteral("123456"), 90},
                        {QStringLiteral("WW"), 170},     {QStringLiteral("MMMMM"), 98}, {QStringLiteral("—"), 170}};
  // The number's box is 288 px, expressed in mm.
  const double caixa = PxMm(288);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero.toStdString());
    // The size steps down from inicial by 2 points until the number fits, and never goes below 70.
    const int s = TamanhoNumero(c.numero, caixa);
    EXPECT_GE(s, 70);
    EXPECT_LE(s, c.inicial);
    EXPECT_EQ((c.inicial - s) % 2, 0);
    // Width in mm of the number drawn bold at size t: pixels × 25.4 / 96.
    const auto larguraMm = [&](int t) { return LarguraDesenhadaPx(c.numero, t, true) * 25.4 / 96; };
    if (s > 70) {
      // Unless the floor of 70 was reached, the number fits with 3 mm to spare.
      EXPECT_LE(larguraMm(s), caixa - 3);
    }
    if (s < c.inicial) {
      EXPECT_GT(larguraMm(s + 2), caixa - 3);  // never smaller than needed
    }
  }
  // Two digits fit at the full size; five do not; wide letters fall to the floor.
  EXPECT_EQ(TamanhoNumero(QStringLiteral("12"), caixa), 170);
  EXPECT_LT(TamanhoNumero(QStringLiteral("12345"), caixa), 98);
  EXPECT_EQ(TamanhoNumero(QStringLiteral("WWWWWWWW"), caixa), 70);
}

TEST(PostagensTextos, LinhasAjustadasECentradas) {
  TPagina p;
  // Blank text or a zero width adds nothing and returns 0.
  EXPECT_EQ(AdicionarLinhasPostagem(&p, 10, 100, 50, QStringLiteral("   "), 20, true, 1, 0, true, 100), 0);
  EXPECT_EQ(AdicionarLinhasPostagem(&p, 10, 100, 0, QStringLiteral("texto"), 20, true, 1, 0, true, 100), 0);
  EXPECT_TRUE(p.Elementos.empty());
  // Too wide for one line even at half the size: its lines at 10 points, whole words, centred on y.
  const QString longo = QStringLiteral("Eleição do grêmio estudantil da escola estadual de ensino médio");
  const int n = AdicionarLinhasPostagem(&p, 10, 100, 80, longo, 20, true, 1, 0x112233, true, 100);
  ASSERT_GT(n, 1);
  const auto t = Textos(p);
  ASSERT_EQ(static_cast<int>(t.size()), n);
  EXPECT_EQ(t[0]->Tamanho, 10);
  // The line step at 10 points is 1.6 × the size in px, converted to mm.
  const double passo = PxMm(10 * 1.6);
  // The block is centred on y = 100, so with n lines the first sits (n − 1) × passo / 2 above it.
  // For example, 3 lines start one step above 100.
  EXPECT_NEAR(t[0]->Y, 100 - (n - 1) * passo / 2, 1e-9);
  QStringList juntas;
  for (int i = 0; i < n; ++i) {
    // The lines are evenly spaced by passo.
    EXPECT_NEAR(t[i]->Y - t[0]->Y, i * passo, 1e-9);
    EXPECT_EQ(t[i]->Tamanho, 10);
    EXPECT_FALSE(t[i]->QuebraLinha);
    EXPECT_EQ(t[i]->Cor, 0x112233);
    EXPECT_LE(LarguraDesenhadaPx(t[i]->Texto, 10, true), MmParaPixels(80, 96));
    juntas << t[i]->Texto;
  }
  // Joining the lines with single spaces gives the text back, so breaks fall only between words
  // and no word is lost.
  EXPECT_EQ(juntas.join(QLatin1Char(' ')), longo);
  // The candidate post's spacing, from the top, at 20 points (half: 10).
  struct Caso {
    const char* nome;
    QString texto;
    double largura, altura;  // mm
    int linhas;
    int tamanho;   // the size the lines take; 0: some size below 20
    bool inteiro;  // the lines joined give the text back (no word cut or split)
  };
  // Boxes narrower than the text at 20 points, wider than it at 10.
  const auto aos20 = [](const QString& t) { return LarguraDesenhadaPx(t, 20, true) * 25.4 / 96; };
  const QString frase = QStringLiteral("Eleição do grêmio estudantil"), palavra = QStringLiteral("Otorrinolaringologista");
  // Box widths are 0.7 × the width at 20 points. The last case's height is just over two lines at
  // 10 points (step 10 × 1.55 px), so only two lines fit.
  const Caso casos[] = {
      {"fits one line after dropping some sizes", frase, 0.7 * aos20(frase), 100, 1, 0, true},
      {"a word wider than the box at full size, not at half: whole", palavra, 0.7 * aos20(palavra), 100, 1, 0, true},
      {"a word wider than the box even at half: cut with …", QString(60, QLatin1Char('W')), 40, 100, 1, 10, false},
      {"more lines than the height holds: the last cut with …", longo.repeated(4), 80, PxMm(2 * 10 * 1.55) + 0.01, 2,
       10, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TPagina q;
    // Lines start at y = 50 and go down. The call returns the number of lines placed.
    EXPECT_EQ(AdicionarLinhasTexto(&q, 0, 50, c.largura, c.texto, 20, true, 0, 0, c.altura), c.linhas);
    const auto u = Textos(q);
    ASSERT_EQ(static_cast<int>(u.size()), c.linhas);
    QStringList l;
    for (int i = 0; i < c.linhas; ++i) {
      // The step between lines is 1.55 × the size in px. At 10 points, line i therefore sits i ×
      // PxMm(15.5) below the first.
      EXPECT_NEAR(u[i]->Y, 50 + i * PxMm(u[0]->Tamanho * 1.55), 1e-9);
      EXPECT_EQ(u[i]->Tamanho, u[0]->Tamanho);
      EXPECT_LE(LarguraDesenhadaPx(u[i]->Texto, u[i]->Tamanho, true), MmParaPixels(c.largura, 96))
          << u[i]->Texto.toStdString();
      l << u[i]->Texto;
    }
    if (c.tamanho > 0) {
      EXPECT_EQ(u[0]->Tamanho, c.tamanho);
    } else {
      EXPECT_TRUE(u[0]->Tamanho < 20 && u[0]->Tamanho >= 10) << u[0]->Tamanho;
    }
    EXPECT_EQ(l.join(QLatin1Char(' ')) == c.texto, c.inteiro) << l.join(QLatin1Char('|')).toStdString();
    // Only a text that was cut ends with the ellipsis.
    EXPECT_EQ(l.back().endsWith(QStringLiteral("…")), !c.inteiro) << l.back().toStdString();
  }
}

TEST(PostagensTextos, TextoAjustadoCabeNaCaixa) {
  struct Caso {
    QString texto;
    int tamanho;
    bool negrito;
    double largura;
    int linhas;  // expected lines
  };
  const QString curto = QStringLiteral("Maria");
  const QString medio = QStringLiteral("Maria Aparecida dos Santos Oliveira");
  const QString muito = QStringLiteral("Maria Aparecida dos Santos Oliveira Pereira da Conceição Albuquerque e Silva "
                                       "Vasconcelos de Alcântara Bragança");
  const Caso casos[] = {
      {curto, 54, true, 200, 1},
      {medio, 54, true, 220, 1},   // fits after dropping some sizes
      {medio, 54, true, 60, 2},    // at half size still wider: two lines
      {muito, 40, true, 247, 2},   // more than two lines' worth: the second is shortened
      {QString(80, QChar(0x00C9)), 30, false, 100, 1},  // one word wider than the box: cut with "…"
      {QStringLiteral("Ana 🎉🗳️ Souza"), 16, true, 30, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    TPagina p;
    // The call returns the number of lines. All lines share one size, at least half the requested
    // one, and each fits the width.
    EXPECT_EQ(AdicionarTextoAjustado(&p, 10, 20, c.largura, c.texto, c.tamanho, c.negrito, 1, 0), c.linhas);
    const auto t = Textos(p);
    ASSERT_EQ(static_cast<int>(t.size()), c.linhas);
    for (const auto* e : t) {
      // Integer half of the requested size: for 54 it is 27.
      EXPECT_GE(e->Tamanho, c.tamanho / 2);
      EXPECT_LE(LarguraDesenhadaPx(e->Texto, e->Tamanho, c.negrito), MmParaPixels(c.largura, 96)) << e->Tamanho;
      EXPECT_EQ(e->Tamanho, t[0]->Tamanho);
    }
    if (c.linhas == 1 && c.texto == curto) {
      // The short name fits at its full size.
      EXPECT_EQ(t[0]->Tamanho, c.tamanho);
    }
    // The 80 'É' characters form one word wider than the box, so its only line must end with the
    // ellipsis.
    if (c.texto == QString(80, QChar(0x00C9))) {
      EXPECT_TRUE(t.back()->Texto.endsWith(QStringLiteral("…"))) << t.back()->Texto.toStdString();
    }
    if (c.linhas == 2) {
      int menor = c.tamanho;  // the last 2-point step not below half
      while (menor - 2 >= c.tamanho / 2.0) menor -= 2;
      // For example, 54 steps down through 52, 50 … to 28, since 26 is below 27. 40 steps down to
      // exactly 20.
      EXPECT_EQ(t[0]->Tamanho, menor);
      EXPECT_GT(t[1]->Y, t[0]->Y);
    }
  }
}

// ---- Backgrounds --------------------------------------------------------------------------------------------

TEST(PostagensFundos, PresentesComTamanhoEAlfaEGeradorReproduz) {
  struct Caso {
    const char* nome;
    int w, h;
  };
  // Each resource name with the pixel size its picture must have.
  const Caso casos[] = {{"ivenceu", 1080, 1600},
                        {"iconcorrente", 1080, 1600},
                        {"iparticipantes", 1080, 1350},
                        {"Iquadrado", 1080, 1350},
                        {"Istory", 1080, 1920}};
  std::vector<QImage> carregadas;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const QByteArray b = CarregarRecursoPng(QString::fromLatin1(c.nome));
    ASSERT_FALSE(b.isEmpty());
    EXPECT_TRUE(EhPNG(b));
    // The resource is found with or without the '.png' suffix and gives the same bytes.
    EXPECT_EQ(CarregarRecursoPng(QString::fromLatin1(c.nome) + QStringLiteral(".png")), b);
    QImage img;
    ASSERT_TRUE(img.loadFromData(b));
    EXPECT_EQ(img.size(), QSize(c.w, c.h));
    EXPECT_TRUE(img.hasAlphaChannel());
    // Mostly see-through: the gradient shows everywhere.
    int opacos = 0, total = 0;
    for (int y = 0; y < img.height(); y += 13)
      for (int x = 0; x < img.width(); x += 13, ++total) opacos += qAlpha(img.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_EQ(opacos, 0);
    carregadas.push_back(img);
  }
  EXPECT_TRUE(CarregarRecursoPng(QStringLiteral("nao_existe")).isEmpty());

  // The generator in the repository draws the same pictures again.
  // This file's path as the compiler saw it, from the test program's folder (where it is built).
  QString fonte = QStringLiteral(__FILE__);
  // __FILE__ may be relative, in which case it is resolved against the test program's folder. The
  // root is two levels above this file's folder.
  if (QFileInfo(fonte).isRelative()) fonte = QCoreApplication::applicationDirPath() + QLatin1Char('/') + fonte;
  const QString raiz = QFileInfo(fonte).absoluteDir().absoluteFilePath(QStringLiteral("../.."));
  const QString script = raiz + QStringLiteral("/scripts/gerar_fundos.py");
  // The test is skipped, not failed, when the script, python3 or g++ is missing.
  if (!QFile::exists(script) || !ferramentas::Tem(QStringLiteral("python3")) || !ferramentas::Tem(QStringLiteral("g++")))
    GTEST_SKIP() << "generator or compiler not available here";
  const QString saida = apoio::NovaPasta(QStringLiteral("fundos"));
  int codigo = -1;
  // Runs the generator with its output folder; it must exit with 0.
  ferramentas::Rodar(QStringLiteral("python3"), {script, QStringLiteral("--saida"), saida}, &codigo);
  ASSERT_EQ(codigo, 0);
  // Each regenerated picture is compared with the resource loaded in the same order above.
  for (size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nome);
    QImage nova(saida + QLatin1Char('/') + QString::fromLatin1(casos[i].nome) + QStringLiteral(".png"));
    ASSERT_FALSE(nova.isNull());
    // Qt's drawing rounds a colour level differently on processors with other vector units (AVX-512
    // against AVX2): the same drawing, one level apart at most in a few pixels.
    const QImage a = nova.convertToFormat(QImage::Format_ARGB32);
    const QImage b = carregadas[i].convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(a.size(), b.size());
    // Both sides are converted to ARGB32 above, so the comparison does not depend on the stored
    // format. The largest difference over each channel of each pixel must be at most 1.
    int maiorDiferenca = 0;
    for (int y = 0; y < a.height(); ++y) {
      const QRgb* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      const QRgb* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
      for (int x = 0; x < a.width(); ++x)
        maiorDiferenca = std::max({maiorDiferenca, std::abs(qRed(la[x]) - qRed(lb[x])),
                                   std::abs(qGreen(la[x]) - qGreen(lb[x])), std::abs(qBlue(la[x]) - qBlue(lb[x])),
                                   std::abs(qAlpha(la[x]) - qAlpha(lb[x]))});
    }
    EXPECT_LE(maiorDiferenca, 1);
  }
}

// ---- Each post ------------------------------------------------------------------------------------------------

TEST_F(Postagens, CadaPostagemTamanhoQRDegradeETinta) {
  const qint64 v = NovaVotacao(QStringLiteral("Grêmio 2026"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 semFoto = NovoConcorrente(c, QStringLiteral("12"), QStringLiteral("Ana Souza"), {},
                                         QStringLiteral("Chapa Azul"));
  const qint64 comFoto = NovoConcorrente(c, QStringLiteral("13"), QStringLiteral("Bruno"),
                                         PngDeTamanho(960, 540, QColor(200, 30, 30)));
  // Each generator, with the size of its picture and the source of its ink colour.
  struct Caso {
    const char* nome;
    QSize tamanho;
    std::function<TDocumentoPtr(TOpcoesImpressao&)> gerar;
    bool tintaDoTopo;  // ink from the gradient's top colour, else from the theme colour
  };
  const Caso casos[] = {
      {"winner", {1080, 1600}, [&](TOpcoesImpressao& o) { return GerarPostagemVencedor(v, c, semFoto, 1, o); }, false},
      {"candidate", {1080, 1600}, [&](TOpcoesImpressao& o) { return GerarPostagemConcorrente(v, c, semFoto, o); },
       true},
      {"candidate with photo", {1080, 1600},
       [&](TOpcoesImpressao& o) { return GerarPostagemConcorrente(v, c, comFoto, o); }, true},
      {"participants", {1080, 1350}, [&](TOpcoesImpressao& o) { return GerarParticipantes(v, c, 0, 0, o); }, false},
      {"story", {1080, 1920}, [&](TOpcoesImpressao& o) { return GerarStory(v, o); }, true},
      {"feed", {1080, 1350}, [&](TOpcoesImpressao& o) { return GerarPostagem(v, o); }, true},
  };
  // QR reading is checked only where zbarimg is installed; the other checks run either way.
  const bool zbar = ferramentas::Tem(QStringLiteral("zbarimg"));
  // The ink must follow the contrast rule for both a dark and a pale theme.
  for (const TColor cor : {TColor(0x336699), TColor(0xE0F0FF)}) {  // a dark and a pale theme colour
    for (const auto& k : casos) {
      SCOPED_TRACE(std::string(k.nome) + " colour " + std::to_string(cor));
      for (const bool link : {true, false}) {
        TOpcoesImpressao o = Opcoes(QStringLiteral("Grêmio 2026"), link, cor);
        // Fresh options for each run, passed by reference to the generator.
        TDocumentoPtr doc = k.gerar(o);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->Paginas.size(), 1u);
        // Posts carry no document title and no footers.
        EXPECT_TRUE(doc->Titulo.isEmpty());
        EXPECT_TRUE(doc->RodapeEsquerda.isEmpty() && doc->RodapeCentro.isEmpty() && doc->RodapeDireita.isEmpty());
        const QImage img = Pintar(*doc);
        EXPECT_EQ(img.size(), k.tamanho);
        if (zbar) {
          int codigo = -1;
          const QString lido = LerQR(img, &codigo);
          if (link) {
            EXPECT_EQ(lido, kLink);
          } else {
            // Without the link the test expects zbarimg's exit code 4, so no readable QR is on the
            // picture.
            EXPECT_EQ(codigo, 4) << lido.toStdString();
          }
        }
        // The remaining checks run once per colour and generator, on the version with the link.
        if (!link) continue;
        // Darker at the top than at the bottom.
        EXPECT_LT(LuzDasLinhas(img, 0, 8), LuzDasLinhas(img, img.height() - 8, img.height()));
        // Every text of the post (the participants' header) in the ink colour.
        const TPaletaModelo pal = PaletaDoModelo(o);
        // rfind("cand", 0) == 0 is a starts-with test. Both candidate cases use
        // GradienteConcorrente, and the Story and feed use GradienteRedes. The winner and
        // participants posts take the contrast of the theme colour itself.
        const TColor tinta = k.tintaDoTopo
                                 ? CorTextoContraste(CorDoTopo(pal.CorTema, std::string(k.nome).rfind("cand", 0) == 0
                                                                               ? GradienteConcorrente
                                                                               : GradienteRedes))
                                 : CorTextoContraste(pal.CorTema);
        int comTinta = 0;
        for (const TElementoTexto* t : Textos(*doc->Paginas[0])) {
          // On the participants post, texts below 50 mm belong to the cards, which have their own
          // colours; only the header is checked.
          const bool cartao = std::string(k.nome) == "participants" && t->Y > 50;
          if (cartao) continue;
          EXPECT_EQ(t->Cor, tinta) << t->Texto.toStdString();
          ++comTinta;
        }
        EXPECT_GE(comTinta, 3);
        // Every post but the participants one carries the hashtag.
        EXPECT_TRUE(TodosOsTextos(*doc->Paginas[0]).contains(QStringLiteral("#ciranduvel")) ||
                    std::string(k.nome) == "participants");
      }
    }
  }
}

TEST_F(Postagens, ConcorrenteSemFotoCaixaContornadaEDataLocal) {
  // The timezone is set for this test's scope, so the start time is shown as a local day.
  apoio::FusoNoTeste fuso{"America/Sao_Paulo"};
  const qint64 v = NovaVotacao(QStringLiteral("Conselho"));
  // 02:30 UTC on 11 March is still 10 March in São Paulo.
  d->E(QStringLiteral("UPDATE votacao SET data_inicio_real = '2026-03-11 02:30:00' WHERE id_votacao = :id"),
       {{QStringLiteral("id"), v}});
  const qint64 c = NovoCargo(v, QStringLiteral("Diretor"), 1);
  const qint64 k = NovoConcorrente(c, QStringLiteral("45"), QStringLiteral("Carla"));
  TOpcoesImpressao o = Opcoes(QStringLiteral("Conselho"), false);
  TDocumentoPtr doc = GerarPostagemConcorrente(v, c, k, o);
  const TPagina& p = *doc->Paginas[0];
  // The date text shows the local day, not the UTC one.
  EXPECT_TRUE(TextoCom(p, QStringLiteral("10/03/2026")));
  EXPECT_TRUE(TextoCom(p, QStringLiteral("Concorrendo para:")));
  EXPECT_TRUE(TextoCom(p, QStringLiteral("Diretor")));
  const TElementoTexto* tag = TextoCom(p, QStringLiteral("#ciranduvel"));
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->Alinhamento, 2);
  // The hashtag is right-aligned, and its box ends 72 px in from the right edge of the 285.75 mm
  // page.
  EXPECT_NEAR(tag->X + tag->Largura, 285.75 - PxMm(72), 1e-6);
  const QImage img = Pintar(*doc);
  // The box: 600 x 338 at x 394; its top comes from the layout (between date and position).
  const TElementoRetangulo* caixa = nullptr;
  // The outlined box is the rectangle with no fill; the loop keeps the last one it finds.
  for (const auto& e : p.Elementos)
    if (auto* r = dynamic_cast<const TElementoRetangulo*>(e.get()); r && r->CorPreenchimento == clNone) caixa = r;
  ASSERT_TRUE(caixa);
  EXPECT_NEAR(caixa->Largura, PxMm(600), 1e-6);
  EXPECT_NEAR(caixa->X, PxMm(394), 1e-6);
  const int topo = MmParaPixels(caixa->Y, 96);
  // Column 694 = 394 + 300 is the box's horizontal middle. Rows topo − 2 to topo + 2 are searched
  // for the pixel nearest the border colour, because rounding mm to pixels can shift the line by a
  // row or two.
  QRgb borda = img.pixel(394 + 300, topo);
  const QRgb alvo = CorParaQColor(PaletaDoModelo(o).CorDaBorda).rgb();
  const auto distancia = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
  };
  for (int y = topo - 2; y <= topo + 2; ++y)
    if (distancia(img.pixel(394 + 300, y), alvo) < distancia(borda, alvo)) borda = img.pixel(394 + 300, y);
  // 169 px below the top is the middle of the 338 px box.
  const QRgb dentro = img.pixel(394 + 300, topo + 169);
  // The thin light outline stands out of the gradient it is drawn on.
  EXPECT_LT(distancia(borda, alvo) + 60, distancia(dentro, alvo));
  EXPECT_GT(Luz(borda), Luz(dentro) + 20);
  // The number is centred on the box's middle.
  const TElementoTexto* numero = TextoCom(p, QStringLiteral("45"));
  ASSERT_TRUE(numero);
  EXPECT_EQ(numero->Tamanho, 170);
  // For a 170-point number, Y is 0.62 × 170 = 105.4 px above the box's middle, within 0.3 mm.
  EXPECT_NEAR(numero->Y, PxMm(topo + 169 - 0.62 * 170), 0.3);
  // A blank institution writes nothing beside the logo.
  InstituicaoAtual = QStringLiteral("  ");
  TDocumentoPtr sem = GerarPostagemConcorrente(v, c, k, o);
  EXPECT_FALSE(TextoCom(*sem->Paginas[0], QStringLiteral("Instituição")));
  // The blank institution removes exactly one text element and nothing else.
  EXPECT_EQ(Textos(*sem->Paginas[0]).size() + 1, Textos(p).size());
}

TEST_F(Postagens, TitulosLongosEmpurramDataEStoryCentra) {
  const qint64 v = NovaVotacao(QStringLiteral("x"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 k = NovoConcorrente(c, QStringLiteral("1"), QStringLiteral("Davi"));
  const QString longo = QStringLiteral("Eleição para a Diretoria do Grêmio Estudantil da Escola Estadual Aurora 2026");
  TOpcoesImpressao curto = Opcoes(QStringLiteral("Grêmio"), false), comprido = Opcoes(longo, false);
  // The title's lines: centred texts that are parts of the title.
  const auto linhasDoTitulo = [&](const TPagina& p) {
    // A title line is one of the centred texts that is a substring of the long title.
    std::vector<const TElementoTexto*> r;
    for (const auto* t : Textos(p))
      if (t->Alinhamento == 1 && longo.contains(t->Texto)) r.push_back(t);
    return r;
  };
  auto topoDaData = [&](TOpcoesImpressao& o) {
    TDocumentoPtr doc = GerarPostagemConcorrente(v, c, k, o);
    // Y of the planned date's text.
    return TextoCom(*doc->Paginas[0], QStringLiteral("20/04/2026"))->Y;  // the planned date
  };
  // Short title: the date's top is at 254 px for the title, plus 68.2 px for one line (44 points ×
  // 1.55), plus 40 px.
  EXPECT_NEAR(topoDaData(curto), PxMm(254 + 68.2 + 40), 1e-6);
  // Too long for one line even at half of 44 points: its lines, whole words, 18 px higher, and the
  // date under them 10 px further.
  TDocumentoPtr concorrente = GerarPostagemConcorrente(v, c, k, comprido);
  const auto tc = linhasDoTitulo(*concorrente->Paginas[0]);
  const int n = static_cast<int>(tc.size());
  ASSERT_GT(n, 1);
  const int s = tc[0]->Tamanho;
  // 22 is half of 44, so the long title is broken into lines at half its full size.
  EXPECT_EQ(s, 22);
  QStringList juntas;
  for (const auto* t : tc) juntas << t->Texto;
  EXPECT_EQ(juntas.join(QLatin1Char(' ')), longo);
  // The first title line moves up from 254 to 236 px.
  EXPECT_NEAR(tc[0]->Y, PxMm(236), 1e-6);
  // For the long title the date is at 236 px + n lines × 22 × 1.55 px + 50 px. With two lines that
  // is 236 + 68.2 + 50 = 354.2 px.
  EXPECT_NEAR(topoDaData(comprido), PxMm(236 + n * s * 1.55 + 50), 1e-6);
  // The Story centres the title's block on 940 px; the feed post grows downwards from 600 px.
  TDocumentoPtr story = GerarStory(v, comprido);
  TDocumentoPtr feed = GerarPostagem(v, comprido);
  const auto ts = linhasDoTitulo(*story->Paginas[0]);
  const auto tf = linhasDoTitulo(*feed->Paginas[0]);
  ASSERT_GT(ts.size(), 1u);
  // Midpoint of the first and last title lines' Y.
  EXPECT_NEAR((ts.front()->Y + ts.back()->Y) / 2, PxMm(940), 1e-6);
  ASSERT_FALSE(tf.empty());
  // The feed's first title line stays at 600 px, however many lines follow.
  EXPECT_NEAR(tf.front()->Y, PxMm(600), 1e-6);
  for (const auto* lista : {&ts, &tf}) {
    QStringList l;
    for (const auto* t : *lista) l << t->Texto;
    EXPECT_EQ(l.join(QLatin1Char(' ')), longo);
  }
  // Blank title: "Votação".
  TOpcoesImpressao branco = Opcoes(QStringLiteral("  "), false);
  // A blank title is replaced by the word 'Votação'.
  EXPECT_TRUE(TextoCom(*GerarStory(v, branco)->Paginas[0], QStringLiteral("Votação")));
}

TEST_F(Postagens, TextosLongosNuncaPassamDaCaixa) {
  const QString nome60 = QStringLiteral("Maximiliano Bartolomeu de Albuquerque Cavalcanti Vasconcelos Neto");
  const QString legenda = QStringLiteral("Unidos pela escola, pela merenda de qualidade e por uma biblioteca aberta");
  const QString cargo = QStringLiteral("Representante Discente do Conselho Escolar Deliberativo e Fiscal");
  const QString semEspacos(70, QLatin1Char('M'));
  struct Caso {
    QString nome, legenda, cargo, titulo;
  };
  // Three data sets: long realistic texts, 70-letter words with no space to break at, and short
  // texts with emoji and an empty legenda.
  const Caso casos[] = {{nome60, legenda, cargo, QStringLiteral("Eleição da Diretoria do Grêmio Estudantil 2026")},
                        {semEspacos, semEspacos, semEspacos, semEspacos},
                        {QStringLiteral("Zé 🎉"), QString(), QStringLiteral("Vice"), QStringLiteral("🗳️ Votação")}};
  for (const auto& cs : casos) {
    SCOPED_TRACE(cs.nome.toStdString());
    const qint64 v = NovaVotacao(cs.titulo);
    // The position has two places, so the winner post gets the plural sentence checked at the end.
    const qint64 c = NovoCargo(v, cs.cargo, 1, 2);
    const qint64 k = NovoConcorrente(c, QStringLiteral("10"), cs.nome, {}, cs.legenda);
    TOpcoesImpressao o = Opcoes(cs.titulo, true);
    // The five posts built from the same data.
    const TDocumentoPtr docs[] = {GerarPostagemVencedor(v, c, k, 2, o), GerarParticipantes(v, c, 0, 0, o),
                                  GerarPostagemConcorrente(v, c, k, o), GerarStory(v, o), GerarPostagem(v, o)};
    for (const auto& doc : docs) {
      for (const TElementoTexto* t : Textos(*doc->Paginas[0])) {
        // Texts with no box width have nothing to overflow and are skipped.
        if (t->Largura <= 0) continue;
        // The drawn width, in the text's own size and weight, must not exceed the box's width in
        // px.
        EXPECT_LE(LarguraDesenhadaPx(t->Texto, t->Tamanho, t->Negrito), MmParaPixels(t->Largura, 96))
            << t->Texto.toStdString() << " @" << t->Tamanho;
      }
    }
    const QString vencedor = TodosOsTextos(*docs[0]->Paginas[0]);
    EXPECT_TRUE(vencedor.contains(QStringLiteral("Está entre as pessoas vencedoras para:")));
  }
}

TEST_F(Postagens, EmojiDoNomeDesenhadoEmCores) {
  const qint64 v = NovaVotacao(QStringLiteral("Festa"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 k = NovoConcorrente(c, QStringLiteral("7"), QStringLiteral("💙💙💙"));
  const qint64 semEmoji = NovoConcorrente(c, QStringLiteral("8"), QStringLiteral("OOO"));
  TOpcoesImpressao o = Opcoes(QStringLiteral("Festa"), false);
  // The name's band of the winner post (y 950): blue hearts on a brown gradient with white ink.
  const auto azuis = [&](qint64 id) {
    const QImage img = Pintar(*GerarPostagemVencedor(v, c, id, 1, o));
    int n = 0;
    // Counts pixels whose blue exceeds red by more than 80 in rows 950–1039 and columns 72–1007 of
    // the winner post.
    for (int y = 950; y < 1040; ++y)
      for (int x = 72; x < 1008; ++x) {
        const QRgb p = img.pixel(x, y);
        n += qBlue(p) > qRed(p) + 80 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(azuis(k), 500);
  // Plain letters give no such pixel, so the count comes from the emoji's colours and not from the
  // gradient or the ink.
  EXPECT_EQ(azuis(semEmoji), 0);
}

// ---- Participants ------------------------------------------------------------------------------------------

TEST_F(Postagens, ParticipantesCartoesCabecalhoESemConcorrentes) {
  const qint64 v = NovaVotacao(QStringLiteral("Grêmio"));
  // Presidente is shown second (order 2), Tesoureiro first (order 1) and Vazio last, with no
  // candidates.
  const qint64 a = NovoCargo(v, QStringLiteral("Presidente"), 2);
  const qint64 b = NovoCargo(v, QStringLiteral("Tesoureiro"), 1);
  const qint64 vazio = NovoCargo(v, QStringLiteral("Vazio"), 3);
  // Seven candidates, numbered 10 to 16 and named A0 to A6; only A0 has a photo.
  for (int i = 0; i < 7; ++i)
    NovoConcorrente(a, QString::number(10 + i), QStringLiteral("A%1").arg(i),
                    i == 0 ? PngDeTamanho(300, 200, QColor(10, 200, 10)) : QByteArray());
  // A candidate with neither a number nor a name.
  NovoConcorrente(b, QString(), QString());
  TOpcoesImpressao o = Opcoes(QStringLiteral("Grêmio"), false);
  // One position, all from 2: five cards on one page; "Concorrentes para" names the position.
  TDocumentoPtr doc = GerarParticipantes(v, a, 2, 0, o);
  ASSERT_EQ(doc->Paginas.size(), 1u);
  const TPagina& p = *doc->Paginas[0];
  EXPECT_TRUE(TextoCom(p, QStringLiteral("Concorrentes para Presidente")));
  EXPECT_TRUE(TextoCom(p, QStringLiteral("Escola Estadual Aurora")));
  EXPECT_TRUE(TextoCom(p, QStringLiteral("20/04/2026")));
  for (int i = 2; i < 7; ++i) EXPECT_TRUE(TextoCom(p, QStringLiteral("A%1").arg(i)));
  // A1 comes before the start index 2, so it must not appear.
  EXPECT_FALSE(TextoCom(p, QStringLiteral("A1")));
  int semFoto = 0;
  for (const auto* t : Textos(p)) semFoto += t->Texto == QStringLiteral("SEM FOTO") ? 1 : 0;
  // Each of the five cards has no photo and shows 'SEM FOTO'.
  EXPECT_EQ(semFoto, 5);
  // The photo fills the first card's photo area.
  TDocumentoPtr comFoto = GerarParticipantes(v, a, 0, 1, o);
  // Start 0 with a count of 1 is only A0, whose green photo must fill the first card.
  const QImage img = Pintar(*comFoto);
  EXPECT_EQ(img.size(), QSize(1080, 1350));
  // A point inside the first card's photo area: 72 mm across and 86.5 mm down.
  const QRgb meio = img.pixel(MmParaPixels(12 + 60, 96), MmParaPixels(54 + 3.5 + 29, 96));
  EXPECT_GT(qGreen(meio), 150);
  EXPECT_LT(qRed(meio), 60);
  // Seven in one call share out on two pages of 4 and 3; every position: no "Concorrentes para".
  TDocumentoPtr sete = GerarParticipantes(v, a, 0, 0, o);
  ASSERT_EQ(sete->Paginas.size(), 2u);
  // Badges are the number texts: 24 points in white.
  int badges[2] = {0, 0};
  for (int pg = 0; pg < 2; ++pg)
    for (const auto* t : Textos(*sete->Paginas[pg])) badges[pg] += t->Tamanho == 24 && t->Cor == clWhite ? 1 : 0;
  EXPECT_EQ(badges[0], 4);
  EXPECT_EQ(badges[1], 3);
  // Position 0 takes every position, here with six cards from the start.
  TDocumentoPtr todas = GerarParticipantes(v, 0, 0, 6, o);
  EXPECT_FALSE(TextoCom(*todas->Paginas[0], QStringLiteral("Concorrentes para")));
  // Display order: the treasurer (order 1, no number nor name: "—") comes first.
  const auto cartoes = Textos(*todas->Paginas[0]);
  const TElementoTexto* primeiroNumero = nullptr;
  // The first badge in page order belongs to the first card.
  for (const auto* t : cartoes)
    if (t->Tamanho == 24 && t->Cor == clWhite && !primeiroNumero) primeiroNumero = t;
  ASSERT_TRUE(primeiroNumero);
  EXPECT_EQ(primeiroNumero->Texto, QStringLiteral("—"));
  // Without candidates: one page with the message.
  TDocumentoPtr nenhum = GerarParticipantes(v, vazio, 0, 0, o);
  ASSERT_EQ(nenhum->Paginas.size(), 1u);
  // The message is the page's only text.
  EXPECT_EQ(TodosOsTextos(*nenhum->Paginas[0]), QStringLiteral("Nenhum concorrente cadastrado."));
  // No election colour: unfilled faces with a light grey outline.
  Atual.VotacaoAtualCor = clNone;
  TDocumentoPtr semCor = GerarParticipantes(v, a, 0, 1, o);
  bool achou = false;
  // The card faces are recognised by their 0.3 mm line.
  for (const auto& e : semCor->Paginas[0]->Elementos)
    if (auto* r = dynamic_cast<const TElementoRetangulo*>(e.get()); r && std::abs(r->Espessura - 0.3) < 1e-9) {
      EXPECT_EQ(r->CorPreenchimento, clNone);
      EXPECT_EQ(r->CorLinha, EscurecerCor20(clWhite));
      achou = true;
    }
  EXPECT_TRUE(achou);
}

TEST_F(Postagens, FatiasDosParticipantesCadaUmUmaVez) {
  struct Caso {
    int n;
    std::vector<int> fatias;
  };
  // In these cases up to six candidates go on one page. Otherwise the pages are shared as evenly
  // as possible with the larger first: 7 gives 4 + 3 and 13 gives 5 + 4 + 4.
  const Caso casos[] = {{1, {1}}, {6, {6}}, {7, {4, 3}}, {12, {6, 6}}, {13, {5, 4, 4}}};
  for (const auto& cs : casos) {
    SCOPED_TRACE(cs.n);
    const qint64 v = NovaVotacao(QStringLiteral("Fatias"));
    const qint64 c = NovoCargo(v, QStringLiteral("Conselho"), 1);
    for (int i = 0; i < cs.n; ++i) NovoConcorrente(c, QString::number(i + 1), QStringLiteral("Pessoa %1").arg(i + 1));
    // A new folder for each case, so the file lists do not mix.
    falsa.pasta = apoio::NovaPasta(QStringLiteral("fatias"));
    TOpcoesImpressao o = Opcoes(QStringLiteral("Fatias"), false);
    // Writes one file per slice into the folder that falsa answers.
    ASSERT_EQ(EmitirParticipantes(v, c, o), TResultadoEmissao::Concluida);
    const QStringList arqs = Arquivos(falsa.pasta);
    ASSERT_EQ(arqs.size(), static_cast<int>(cs.fatias.size()));
    for (int i = 0; i < arqs.size(); ++i) {
      // Files are numbered p1, p2 and so on in page order.
      EXPECT_EQ(arqs[i], QStringLiteral("CRV_Fatias_Participantes_p%1.png").arg(i + 1));
      EXPECT_EQ(QImage(falsa.pasta + QLatin1Char('/') + arqs[i]).size(), QSize(1080, 1350));
    }
    // The builder's slices as the emission asks for them: each candidate exactly once.
    std::multiset<QString> vistos;
    int inicio = 0;
    for (int q : cs.fatias) {
      // Calls the builder with each slice's start and count, then advances the start by the
      // slice's size.
      TDocumentoPtr doc = GerarParticipantes(v, c, inicio, q, o);
      ASSERT_EQ(doc->Paginas.size(), 1u);
      for (const auto* t : Textos(*doc->Paginas[0]))
        if (t->Texto.startsWith(QStringLiteral("Pessoa "))) vistos.insert(t->Texto);
      inicio += q;
    }
    EXPECT_EQ(static_cast<int>(vistos.size()), cs.n);
    // The multiset keeps repeats and the set drops them. Both equal to n means each name appears
    // exactly once.
    EXPECT_EQ(static_cast<int>(std::set<QString>(vistos.begin(), vistos.end()).size()), cs.n);
  }
}

// ---- Emissions ------------------------------------------------------------------------------------------

TEST_F(Postagens, NomesDosArquivosDasPostagens) {
  const QString quarenta = QStringLiteral("Representante dos Estudantes no Colegiad");
  // Exactly 40 characters, so the position's part of the file name must be cut.
  ASSERT_EQ(quarenta.size(), 40);
  const qint64 semTitulo = NovaVotacao(QStringLiteral("  "));
  const qint64 c40 = NovoCargo(semTitulo, quarenta, 1);
  NovoConcorrente(c40, QStringLiteral("12"), QStringLiteral("A"));
  NovoConcorrente(c40, QStringLiteral("13"), QStringLiteral("B"));
  const qint64 c1 = NovoCargo(semTitulo, QStringLiteral("Conselho"), 2);
  const qint64 c2 = NovoCargo(semTitulo, QStringLiteral("Conselho"), 3);
  // C and D are in two positions that share the name 'Conselho' and the number 11, so the second
  // file gets '_2'.
  NovoConcorrente(c1, QStringLiteral("11"), QStringLiteral("C"));
  NovoConcorrente(c2, QStringLiteral("11"), QStringLiteral("D"));
  // A candidate with no number; its file is named by its id.
  const qint64 semNumero = NovoConcorrente(c2, QString(), QStringLiteral("E"));
  falsa.pasta = apoio::NovaPasta(QStringLiteral("nomes"));
  // With an empty title the files carry 'Votacao' in the title's place.
  TOpcoesImpressao o = Opcoes(QString(), true);
  ASSERT_EQ(EmitirPostagensConcorrentes(semTitulo, 0, o), TResultadoEmissao::Concluida);
  // The expected cut: the cleaned name limited to 29 bytes (32 − 3), with trailing underscores
  // then removed.
  QString corte12 = CortarUtf8(LimparParteNomeArquivo(quarenta, 0), 32 - 3);
  while (corte12.endsWith(QLatin1Char('_'))) corte12.chop(1);  // a cut never leaves "__"
  QStringList esperados{QStringLiteral("CRV_Votacao_Concorrente_%1_12.png").arg(corte12),
                        QStringLiteral("CRV_Votacao_Concorrente_%1_13.png").arg(corte12),
                        QStringLiteral("CRV_Votacao_Concorrente_Conselho_11.png"),
                        QStringLiteral("CRV_Votacao_Concorrente_Conselho_11_2.png"),
                        QStringLiteral("CRV_Votacao_Concorrente_Conselho_%1.png").arg(semNumero)};
  esperados.sort();
  EXPECT_EQ(Lista(Arquivos(falsa.pasta)), Lista(esperados));
  for (const QString& a : esperados) {
    const QImage img(falsa.pasta + QLatin1Char('/') + a);
    // Candidate posts are 1080 × 1600.
    EXPECT_EQ(img.size(), QSize(1080, 1600)) << a.toStdString();
  }
  // The folder is opened once, with a trailing slash, after the files are written.
  EXPECT_EQ(abertos, QStringList{falsa.pasta + QLatin1Char('/')});
  // The Story and the feed post: one file each under their proposed names, opened.
  falsa.arquivos = apoio::NovaPasta(QStringLiteral("redes"));
  abertos.clear();
  TOpcoesImpressao os = Opcoes(QString(), true), of = Opcoes(QString(), true);
  EXPECT_EQ(EmitirStory(semTitulo, os), TResultadoEmissao::Concluida);
  EXPECT_EQ(EmitirPostagem(semTitulo, of), TResultadoEmissao::Concluida);
  // Both names come from MontarNomeDocumento through falsa.arquivos.
  const QString story = falsa.arquivos + QStringLiteral("/CRV_Redes_Story.png");
  const QString feed = falsa.arquivos + QStringLiteral("/CRV_Redes_Postagem.png");
  EXPECT_EQ(QImage(story).size(), QSize(1080, 1920));
  EXPECT_EQ(QImage(feed).size(), QSize(1080, 1350));
  // Each single file is opened after it is saved, in emission order.
  EXPECT_EQ(abertos, (QStringList{story, feed}));
  // No error dialog appeared in any of these emissions.
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 0);
}

TEST_F(Postagens, VencedoresUmaPostagemPorMarcado) {
  const qint64 v = NovaVotacao(QStringLiteral("Final"));
  const qint64 ga = NovoGrupo(v, QStringLiteral("Alunos"), 1);
  const qint64 gp = NovoGrupo(v, QStringLiteral("Professores"), 3);
  // One place, tie at the last place: both are marked, and each card tells the tie.
  const qint64 empate = NovoCargo(v, QStringLiteral("Diretor"), 1, 1);
  const qint64 e1 = NovoConcorrente(empate, QStringLiteral("1"), QStringLiteral("Empate Um"));
  const qint64 e2 = NovoConcorrente(empate, QStringLiteral("2"), QStringLiteral("Empate Dois"));
  NovoConcorrente(empate, QStringLiteral("3"), QStringLiteral("Terceiro"));
  Votar(v, ga, empate, e1, QStringLiteral("valido"), 3);
  // One place with 3 votes each: both candidates are marked, and each card tells the tie.
  Votar(v, ga, empate, e2, QStringLiteral("valido"), 3);
  // Weights change the winner (they count with voter identification on).
  d->E(QStringLiteral("UPDATE votacao SET identifica_eleitor = 1 WHERE id_votacao = :v"), {{QStringLiteral("v"), v}});
  const qint64 peso = NovoCargo(v, QStringLiteral("Vice"), 2, 1);
  const qint64 alunos = NovoConcorrente(peso, QStringLiteral("10"), QStringLiteral("Dos Alunos"));
  const qint64 prof = NovoConcorrente(peso, QStringLiteral("20"), QStringLiteral("Dos Professores"));
  Votar(v, ga, peso, alunos, QStringLiteral("valido"), 2);
  // Unweighted, 2 votes against 1 favour number 10. With weights 1 and 3 the count is 2 against 3,
  // so number 20 wins.
  Votar(v, gp, peso, prof, QStringLiteral("valido"), 1);
  // Two places.
  const qint64 dois = NovoCargo(v, QStringLiteral("Conselho"), 3, 2);
  const qint64 d1 = NovoConcorrente(dois, QStringLiteral("31"), QStringLiteral("Primeira"));
  const qint64 d2 = NovoConcorrente(dois, QStringLiteral("32"), QStringLiteral("Segunda"));
  NovoConcorrente(dois, QStringLiteral("33"), QStringLiteral("Terceira"));
  Votar(v, ga, dois, d1, QStringLiteral("valido"), 5);
  // With 5 and 4 votes for two places both win, and the third candidate has no votes.
  Votar(v, ga, dois, d2, QStringLiteral("valido"), 4);
  // Three places, the third and the fourth tie: four cards, the two tied ones telling the tie.
  const qint64 tres = NovoCargo(v, QStringLiteral("Comite"), 5, 3);
  const qint64 t1 = NovoConcorrente(tres, QStringLiteral("4101"), QStringLiteral("Primeiro Lugar"));
  const qint64 t2 = NovoConcorrente(tres, QStringLiteral("4202"), QStringLiteral("Empatada Um"));
  const qint64 t3 = NovoConcorrente(tres, QStringLiteral("4404"), QStringLiteral("Segundo Lugar"));
  const qint64 t4 = NovoConcorrente(tres, QStringLiteral("4505"), QStringLiteral("Empatado Dois"));
  Votar(v, ga, tres, t1, QStringLiteral("valido"), 20);
  Votar(v, ga, tres, t2, QStringLiteral("valido"), 15);
  Votar(v, ga, tres, t3, QStringLiteral("valido"), 18);
  // 20, 18, then 15 and 15: the last of the three places is tied.
  Votar(v, ga, tres, t4, QStringLiteral("valido"), 15);
  // Only blank and null votes: nobody.
  const qint64 branco = NovoCargo(v, QStringLiteral("Branco"), 4, 1);
  NovoConcorrente(branco, QStringLiteral("41"), QStringLiteral("Ninguém"));
  Votar(v, ga, branco, 0, QStringLiteral("branco"), 2);
  // Only blank and null votes, so neither list below has a file for this position.
  Votar(v, ga, branco, 0, QStringLiteral("nulo"), 1);

  struct Caso {
    bool ponderado;
    QStringList arquivos;
  };
  const Caso casos[] = {
      {false,
       {QStringLiteral("CRV_Final_Venceu_Comite_4101.png"), QStringLiteral("CRV_Final_Venceu_Comite_4202.png"),
        QStringLiteral("CRV_Final_Venceu_Comite_4404.png"), QStringLiteral("CRV_Final_Venceu_Comite_4505.png"),
        QStringLiteral("CRV_Final_Venceu_Conselho_31.png"), QStringLiteral("CRV_Final_Venceu_Conselho_32.png"),
        QStringLiteral("CRV_Final_Venceu_Diretor_1.png"), QStringLiteral("CRV_Final_Venceu_Diretor_2.png"),
        QStringLiteral("CRV_Final_Venceu_Vice_10.png")}},
      {true,
       {QStringLiteral("CRV_Final_Venceu_Comite_4101.png"), QStringLiteral("CRV_Final_Venceu_Comite_4202.png"),
        QStringLiteral("CRV_Final_Venceu_Comite_4404.png"), QStringLiteral("CRV_Final_Venceu_Comite_4505.png"),
        QStringLiteral("CRV_Final_Venceu_Conselho_31.png"), QStringLiteral("CRV_Final_Venceu_Conselho_32.png"),
        QStringLiteral("CRV_Final_Venceu_Diretor_1.png"), QStringLiteral("CRV_Final_Venceu_Diretor_2.png"),
        QStringLiteral("CRV_Final_Venceu_Vice_20.png")}},
  };
  for (const auto& cs : casos) {
    SCOPED_TRACE(cs.ponderado);
    falsa.pasta = apoio::NovaPasta(QStringLiteral("venc"));
    TOpcoesImpressao o = Opcoes(QStringLiteral("Final"), false);
    // ponderado selects weighted counting; only the Vice file differs between the two cases.
    ASSERT_EQ(EmitirPostagensVencedores(v, 0, o, cs.ponderado), TResultadoEmissao::Concluida);
    EXPECT_EQ(Lista(Arquivos(falsa.pasta)), Lista(cs.arquivos));
    // Each file is a full-size winner picture.
    for (const QString& a : cs.arquivos) EXPECT_EQ(QImage(falsa.pasta + QLatin1Char('/') + a).size(), QSize(1080, 1600));
  }
  // The sentence each winner's post gets through the emission: plural for two or three places, singular
  // for the one winner of one place, the tie for each tied candidate of a tie beyond the places.
  std::map<qint64, QString> frases;
  // The test generator stands in for the normal one during the emission. It builds each post,
  // passing the tie data along, and keeps that post's texts by candidate id.
  DefinirGeradorDeTeste([&](const TChamadaGerador& ch, TOpcoesImpressao& op) -> TDocumentoPtr {
    TDocumentoPtr doc = GerarPostagemVencedor(ch.IdVotacao, ch.IdCargo, ch.IdItem, ch.Vencedores, op, ch.Empate);
    frases[ch.IdItem] = TodosOsTextos(*doc->Paginas[0]);
    return doc;
  });
  falsa.pasta = apoio::NovaPasta(QStringLiteral("frases"));
  TOpcoesImpressao of = Opcoes(QStringLiteral("Final"), false);
  const TResultadoEmissao rf = EmitirPostagensVencedores(v, 0, of, false);
  // Restored before the ASSERT below, so a failing ASSERT cannot leave the test generator
  // installed.
  DefinirGeradorDeTeste({});
  ASSERT_EQ(rf, TResultadoEmissao::Concluida);
  const QString plural = QStringLiteral("Está entre as pessoas vencedoras para:");
  // d1 and d2 won the two places, and t1 and t3 are the clear winners of the three places.
  for (qint64 k : {d1, d2, t1, t3}) EXPECT_TRUE(frases[k].contains(plural)) << k;
  const struct {
    qint64 k;
    const char* frase;
  } empatados[] = {{e1, "Empatou com 3 votos na vaga única de:"},
                   {e2, "Empatou com 3 votos na vaga única de:"},
                   {t2, "Empatou com 15 votos na última vaga de:"},
                   {t4, "Empatou com 15 votos na última vaga de:"}};
  for (const auto& em : empatados) {
    SCOPED_TRACE(em.frase);
    EXPECT_TRUE(frases[em.k].contains(QString::fromUtf8(em.frase))) << frases[em.k].toStdString();
    EXPECT_FALSE(frases[em.k].contains(QStringLiteral("Está entre"))) << "no tied card reads as a winner of its own";
    EXPECT_FALSE(frases[em.k].contains(QStringLiteral("Venceu para")));
  }
  // The clear winners of the tied position do not get the tie sentence.
  for (qint64 k : {t1, t3}) EXPECT_FALSE(frases[k].contains(QStringLiteral("Empatou")));
  // In this unweighted run number 10 won Vice: one place and one winner, so the sentence is
  // singular.
  const QString um = frases[alunos];
  EXPECT_TRUE(um.contains(QStringLiteral("Venceu para:")));
  EXPECT_FALSE(um.contains(QStringLiteral("Está entre")));
  EXPECT_TRUE(um.contains(QStringLiteral("Dos Alunos")));
  EXPECT_TRUE(um.contains(QStringLiteral("Vice")));
  TOpcoesImpressao o = Opcoes(QStringLiteral("Final"), false);
  // The QR frame at the lower right and the hashtag 24 px higher with it.
  TOpcoesImpressao ol = Opcoes(QStringLiteral("Final"), true);
  TDocumentoPtr comQr = GerarPostagemVencedor(v, peso, alunos, 1, ol);
  TDocumentoPtr semQr = GerarPostagemVencedor(v, peso, alunos, 1, o);
  // Page height in mm, from which the hashtag's offsets are taken.
  const double H = comQr->Paginas[0]->Altura;
  EXPECT_NEAR(TextoCom(*comQr->Paginas[0], QStringLiteral("#ciranduvel"))->Y, H - PxMm(60), 1e-9);
  // With the QR the hashtag sits 60 px above the bottom; without it, 36 px.
  EXPECT_NEAR(TextoCom(*semQr->Paginas[0], QStringLiteral("#ciranduvel"))->Y, H - PxMm(36), 1e-9);
  // Exactly one more picture: the QR.
  EXPECT_EQ(Imagens(*comQr->Paginas[0]), Imagens(*semQr->Paginas[0]) + 1);
  const QImage img = Pintar(*comQr);
  // A point inside the QR's frame at the lower right is pure white.
  EXPECT_EQ(img.pixel(1080 - 272 + 8, 1600 - 264 + 100), qRgb(255, 255, 255));  // white frame inside
}

TEST_F(Postagens, GravacaoEmSegundoPlanoIgualEFalhaNoFim) {
  const qint64 v = NovaVotacao(QStringLiteral("Fila"));
  TOpcoesImpressao o = Opcoes(QStringLiteral("Fila"), true);
  const QString pasta = apoio::NovaPasta(QStringLiteral("fila"));
  TDocumentoPtr doc = GerarPostagem(v, o);
  TRenderizadorPNG aquecer;  // the very first text of a size in a process may be drawn a shade apart
  doc->Renderizar(aquecer);
  TRenderizadorPNG direto;
  // The reference picture, written directly without background writing.
  direto.DefinirArquivo(pasta + QStringLiteral("/direto.png"));
  doc->Renderizar(direto);
  // Five pictures through the pool; the third target is a folder: the others are written whole and
  // the failure comes out once, when waiting.
  QDir(pasta).mkpath(QStringLiteral("p2.png"));
  TRenderizadorPNG r;
  // Writes go through background writing, set up with 2.
  r.DefinirGravacaoEmSegundoPlano(2);
  bool falhou = false;
  // The try covers both the renders and the wait, so the test accepts the error wherever it is
  // raised. Its message must name the failed file.
  try {
    for (int i = 0; i < 5; ++i) {
      r.DefinirArquivo(pasta + QStringLiteral("/p%1.png").arg(i));
      doc->Renderizar(r);
    }
    r.AguardarGravacoes();
  } catch (const ErroDocumento& e) {
    falhou = true;
    // The error names the target that could not be written.
    EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("p2.png")));
  }
  EXPECT_TRUE(falhou);
  EXPECT_NO_THROW(r.AguardarGravacoes());  // the failure is raised once, not again
  const QImage referencia(pasta + QStringLiteral("/direto.png"));
  ASSERT_EQ(referencia.size(), QSize(1080, 1350));
  // Files written in the background are identical to the directly written reference.
  for (int i : {0, 1}) EXPECT_EQ(QImage(pasta + QStringLiteral("/p%1.png").arg(i)), referencia) << i;
  // p2.png is a folder, so QDir::Files does not list it.
  for (const QString& a : QDir(pasta).entryList(QDir::Files)) {
    EXPECT_TRUE(a.endsWith(QStringLiteral(".png"))) << a.toStdString();  // no temporary left behind
    EXPECT_FALSE(QImage(pasta + QLatin1Char('/') + a).isNull()) << a.toStdString();
  }
}

// ---- Faults ---------------------------------------------------------------------------------------------------

TEST_F(Postagens, FalhaDoBancoEmQualquerLeituraTerminaSemArquivoPelaMetade) {
  const qint64 v = NovaVotacao(QStringLiteral("Falhas"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  NovoConcorrente(c, QStringLiteral("1"), QStringLiteral("Um"), PngDeTamanho(96, 54, Qt::blue));
  NovoConcorrente(c, QStringLiteral("2"), QStringLiteral("Dois"));
  struct Emissao {
    const char* nome;
    std::function<TResultadoEmissao(TOpcoesImpressao&)> emitir;
  };
  const Emissao emissoes[] = {
      {"candidates", [&](TOpcoesImpressao& o) { return EmitirPostagensConcorrentes(v, 0, o); }},
      {"participants", [&](TOpcoesImpressao& o) { return EmitirParticipantes(v, 0, o); }},
      {"story", [&](TOpcoesImpressao& o) { return EmitirStory(v, o); }},
  };
  for (const auto& em : emissoes) {
    // How many database calls a whole run takes.
    falsa.pasta = falsa.arquivos = apoio::NovaPasta(QStringLiteral("contagem"));
    // The folder and file dialogs answer the same new folder, so single files and folder emissions
    // both land there.
    TOpcoesImpressao o0 = Opcoes(QStringLiteral("Falhas"), true);
    // 0 turns the injected failure off for the counting run.
    FalharChamadaDoBanco(0);
    ASSERT_EQ(em.emitir(o0), TResultadoEmissao::Concluida) << em.nome;
    // Number of calls the full run makes; each of them is then made to fail in turn.
    const int total = ChamadasDoBanco();
    ASSERT_GT(total, 2);
    // Names the full run wrote, sorted; the last one is used for the older file.
    const QStringList escritos = Arquivos(falsa.pasta);
    ASSERT_FALSE(escritos.isEmpty());
    for (int n = 1; n <= total; ++n) {
      SCOPED_TRACE(std::string(em.nome) + " call " + std::to_string(n));
      dialogos.d.linhas.clear();
      abertos.clear();
      falsa.pasta = falsa.arquivos = apoio::NovaPasta(QStringLiteral("falha"));
      // One of the names the run writes is there already: it stays as it was.
      const QString velho = falsa.pasta + QLatin1Char('/') + escritos.last();
      // The last name the full run wrote is placed in the new folder before the failing run.
      const QByteArray antigo = DeixarArquivoAntigo(velho);
      ASSERT_FALSE(antigo.isEmpty());
      TOpcoesImpressao o = Opcoes(QStringLiteral("Falhas"), true);
      // Makes the n-th database call fail. It is reset right after the emission so the checks do
      // not hit it.
      FalharChamadaDoBanco(n);
      const TResultadoEmissao r = em.emitir(o);
      FalharChamadaDoBanco(0);
      EXPECT_EQ(r, TResultadoEmissao::Falhou);
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("mensagem")), 1);  // MSG C03, once
      EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("mensagem"), QStringLiteral("MSG C03")));
      EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 0);
      // A failed run opens nothing.
      EXPECT_TRUE(abertos.isEmpty());
      // The folder as it was: no picture of this run, no temporary file, the older file untouched.
      EXPECT_EQ(Entradas(falsa.pasta), QStringList{escritos.last()}) << Lista(Entradas(falsa.pasta));
      EXPECT_EQ(Ler(velho), antigo);
    }
  }
}

TEST_F(Postagens, DiscoCheioMostraUmaVezSemArquivoPelaMetade) {
  const QString ponto = apoio::NovaPasta(QStringLiteral("tmpfs"));
  // Mounting needs privileges, so the test is skipped where it fails.
  if (::mount("tmpfs", ponto.toLocal8Bit().constData(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "could not mount a small tmpfs here";
  struct Desmontar {
    QString p;
    // Detaches the mount when the scope ends, whether the test passed or not.
    ~Desmontar() { ::umount2(p.toLocal8Bit().constData(), MNT_DETACH); }
  } desmontar{ponto};
  const qint64 v = NovaVotacao(QStringLiteral("Cheio"));
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  // Eight candidates for the one position, each written to the 256 KiB filesystem.
  for (int i = 0; i < 8; ++i) NovoConcorrente(c, QString::number(i + 1), QStringLiteral("Pessoa %1").arg(i));
  falsa.pasta = ponto;
  const QByteArray antigo = DeixarArquivoAntigo(ponto + QStringLiteral("/antes.png"));
  ASSERT_FALSE(antigo.isEmpty());
  TOpcoesImpressao o = Opcoes(QStringLiteral("Cheio"), true);
  // The emission fails, shows one error that names the full disk, and opens nothing.
  EXPECT_EQ(EmitirPostagensConcorrentes(v, c, o), TResultadoEmissao::Falhou);
  EXPECT_EQ(dialogos.d.Contar(QStringLiteral("erro")), 1);
  EXPECT_TRUE(dialogos.d.Mostrou(QStringLiteral("erro"), QStringLiteral("Motivo: disco cheio")));
  EXPECT_TRUE(abertos.isEmpty());
  // None of the pictures written before the disk filled up stays; the older file does.
  EXPECT_EQ(Entradas(ponto), QStringList{QStringLiteral("antes.png")}) << Lista(Entradas(ponto));
  // The older file keeps its bytes.
  EXPECT_EQ(Ler(ponto + QStringLiteral("/antes.png")), antigo);
}

// ---- Boxes of the painted texts ----------------------------------------------------------------------------

namespace {

// The ink of every text and the box of every picture but the page's background, as the PNG renderer
// painted them.
std::vector<TRenderizadorPNG::TCaixaDesenhada> CaixasPintadas(const TDocumentoRelatorio& doc) {
  TRenderizadorPNG r;
  // Asks the renderer to record the box of each painted text and picture.
  r.DefinirRegistroDeCaixas(true);
  doc.Renderizar(r);
  const QRect pagina = r.Imagem().rect();
  std::vector<TRenderizadorPNG::TCaixaDesenhada> caixas;
  for (const auto& c : r.Caixas())
    if (!(c.Imagem && c.Caixa.contains(pagina))) caixas.push_back(c);
  return caixas;
}

std::string Descrever(const TRenderizadorPNG::TCaixaDesenhada& c) {
  // Text, or 'picture', with the box's corner coordinates, used in failure messages.
  const QRect& r = c.Caixa;
  return QStringLiteral("%1 [%2, %3 – %4, %5]")
      .arg(c.Imagem ? QStringLiteral("picture") : QLatin1Char('"') + c.Texto + QLatin1Char('"'))
      .arg(r.left())
      .arg(r.top())
      .arg(r.right())
      .arg(r.bottom())
      .toStdString();
}

}  // namespace

TEST_F(Postagens, TituloEInstituicaoPelaRegraDeAjusteComPalavrasInteiras) {
  // Words wider than the Story's boxes at full size (not at half): each painted whole, brought down in
  // size, never split between characters; every text painted inside the picture.
  InstituicaoAtual = QStringLiteral("Instituto Interuniversitário de Educação Profissional");
  const QString titulo = QStringLiteral("Eleição do Conselho Interdepartamental 2026");
  const qint64 v = NovaVotacao(titulo);
  const qint64 c = NovoCargo(v, QStringLiteral("Presidente"), 1);
  const qint64 k = NovoConcorrente(c, QStringLiteral("12"), QStringLiteral("Ana Souza"));
  TOpcoesImpressao o = Opcoes(titulo, true);
  const struct {
    const char* nome;
    TDocumentoPtr doc;
    int altura;  // pixels
  } posts[] = {{"candidate", GerarPostagemConcorrente(v, c, k, o), 1600},
               {"story", GerarStory(v, o), 1920},
               {"feed", GerarPostagem(v, o), 1350}};
  for (const auto& post : posts) {
    SCOPED_TRACE(post.nome);
    QStringList pintados;
    // Pictures are skipped here; only the texts are checked.
    for (const auto& cx : CaixasPintadas(*post.doc)) {
      if (cx.Imagem) continue;
      // Each text's painted box lies inside the post's pixel size.
      EXPECT_TRUE(QRect(0, 0, 1080, post.altura).contains(cx.Caixa)) << Descrever(cx);
      pintados << cx.Texto;
    }
    // Joined with spaces, so a title broken over lines at its spaces still matches.
    const QString todos = pintados.join(QLatin1Char(' '));
    EXPECT_TRUE(todos.contains(InstituicaoAtual)) << pintados.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(todos.contains(titulo)) << pintados.join(QLatin1Char('|')).toStdString();
  }
  // On the candidate post the title fits one line below 44 points: one line, at the size it fits.
  const auto linhas = [&](const TPagina& p) {
    std::vector<const TElementoTexto*> r;
    for (const auto* t : Textos(p))
      if (titulo.contains(t->Texto) && t->Alinhamento == 1) r.push_back(t);
    return r;
  };
  const auto tc = linhas(*posts[0].doc->Paginas[0]);
  ASSERT_EQ(tc.size(), 1u);
  EXPECT_EQ(tc[0]->Texto, titulo);
  EXPECT_LT(tc[0]->Tamanho, 44);
  EXPECT_GE(tc[0]->Tamanho, 22);
  // The single title line sits at 254 px.
  EXPECT_NEAR(tc[0]->Y, PxMm(254), 1e-6);
}

TEST_F(Postagens, TextosNaoPassamPorCimaDeOutrosNemDoQrEDoLogo) {
  // The widest realistic texts of each field: 40 characters of "W", an upper-case position name of 40
  // characters, a long legenda.
  const QString w40(40, QLatin1Char('W'));
  const QString cargoLongo = QStringLiteral("REPRESENTANTE DISCENTE DO CONSELHO GERAL");
  ASSERT_EQ(cargoLongo.size(), 40);
  const QString legenda = QStringLiteral("Unidos pela escola, pela merenda de qualidade e por uma biblioteca aberta");
  InstituicaoAtual = w40;
  struct Dados {
    QString titulo, cargo, nome, legenda;
  };
  const Dados dados[] = {{w40, w40, w40, w40},
                         {w40, cargoLongo, w40, legenda},
                         {QStringLiteral("Grêmio 2026"), cargoLongo, QStringLiteral("Ana Souza"), QString()}};
  for (const Dados& dd : dados) {
    const qint64 v = NovaVotacao(dd.titulo);
    const qint64 c = NovoCargo(v, dd.cargo, 1);
    const qint64 k = NovoConcorrente(c, QStringLiteral("12"), dd.nome, {}, dd.legenda);
    // A second candidate with the wide name, so posts that list candidates show two.
    NovoConcorrente(c, QStringLiteral("13"), w40);
    // The longest tie sentence a card takes: a nine-digit weighted count shared over 12 of 13 places.
    TEmpateUltimaVaga empate;
    // 13 places and 14 candidates marked, 12 of the places in dispute, with a nine-digit weighted
    // count.
    empate.vagas = 13;
    empate.marcados = 14;
    empate.vagasEmDisputa = 12;
    empate.votos = 123456789;
    empate.ponderado = true;
    TLinhaResultado empatado;
    empatado.idConcorrente = k;
    empate.empatados = {empatado};
    for (const bool link : {true, false}) {
      TOpcoesImpressao o = Opcoes(dd.titulo, link);
      // The tied version passes 13 winners and the tie data, so its card shows the tie sentence.
      const struct {
        const char* nome;
        TDocumentoPtr doc;
      } posts[] = {{"winner", GerarPostagemVencedor(v, c, k, 1, o)},
                   {"tied winner", GerarPostagemVencedor(v, c, k, 13, o, &empate)},
                   {"candidate", GerarPostagemConcorrente(v, c, k, o)},
                   {"participants", GerarParticipantes(v, c, 0, 0, o)},
                   {"story", GerarStory(v, o)},
                   {"feed", GerarPostagem(v, o)}};
      for (const auto& post : posts) {
        SCOPED_TRACE(std::string(post.nome) + " " + dd.cargo.toStdString() + " / " + dd.nome.toStdString() +
                     (link ? " with the link" : ""));
        const auto caixas = CaixasPintadas(*post.doc);
        const int kFolga = 2;  // pixels kept clear around every text
        int textos = 0, imagens = 0;
        for (size_t i = 0; i < caixas.size(); ++i) {
          textos += caixas[i].Imagem ? 0 : 1;
          imagens += caixas[i].Imagem ? 1 : 0;
          if (caixas[i].Imagem) continue;
          // Inside the picture, and clear of every other text and picture by a few pixels.
          EXPECT_TRUE(QRect(0, 0, 1080, 1920).contains(caixas[i].Caixa)) << Descrever(caixas[i]);
          for (size_t j = 0; j < caixas.size(); ++j) {
            // Each text lies inside the largest picture size, 1080 × 1920. Each pair of texts is
            // checked once, since the later text is not checked again against an earlier one.
            // Pictures are checked against every text but not against each other.
            if (j == i || (!caixas[j].Imagem && j < i)) continue;
            EXPECT_FALSE(caixas[i].Caixa.adjusted(-kFolga, -kFolga, kFolga, kFolga).intersects(caixas[j].Caixa))
                << Descrever(caixas[i]) << " over " << Descrever(caixas[j]);
          }
        }
        // At least three texts are painted on each post.
        EXPECT_GE(textos, 3);
        EXPECT_GE(imagens, link ? 2 : 1);  // the logo, and the QR with the link
        if (std::string(post.nome) == "tied winner") {
          // The tie's sentence painted whole, in one line of its box above the position's name.
          const QString frase = QStringLiteral("Empatou com 123456789 votos ponderados nas 12 últimas vagas de:");
          const auto it = std::find_if(caixas.begin(), caixas.end(), [&](const auto& cx) { return cx.Texto == frase; });
          ASSERT_NE(it, caixas.end());
          // The box spans x 72 to 1008 and y 1150 to 1194 px, one line tall.
          EXPECT_TRUE(QRect(72, 1150, 1080 - 144, 1194 - 1150).contains(it->Caixa)) << Descrever(*it);
        }
      }
    }
  }
}
