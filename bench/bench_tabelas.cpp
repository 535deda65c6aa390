// ciranduvel-bench figures of the voter list (10 000 voters in 10 groups on the encrypted database):
//   pdf_lista_10k_ms     GerarListaEleitores for every group through the emission, up to the renamed
//                        file (median of 3)
//   pdf_lista_10k_ratio  rendering of that model through TRenderizadorPDF divided by a bare QPdfWriter
//                        drawing the same texts and lines in the same run (median of 3)
//   pdf_lista_10k_rss_mb peak resident memory of a process of its own that builds and renders the list
//   pdf_lista_10k_mb     size of the file
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/udat.h"
#include "core/uinstancia.h"
#include "core/usaida.h"
#include "core/usys.h"
#include "documents/ufontesdocumentos.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/urenderizadorpdf.h"
#include "registro.h"

namespace {

// The election is built with 10 000 voters spread over 10 groups, 1 000 voters per group.
constexpr int kEleitores = 10000;
constexpr int kGrupos = 10;
// This environment variable both marks the child process and carries the election id to it.
const char kVariavelProcesso[] = "CIRANDUVEL_BENCH_LISTA_RSS";

// The median takes the upper middle element for even sizes and returns 0 for an empty vector. With
// 3 samples it is the sorted element at index 1.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Creates the election, its 10 groups and the voters, and returns the election id. Voter i goes to
// group i % 10.
qint64 CriarVotacao(TDtm& d) {
  d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, data_prevista) "
                     "VALUES (:u, :t, 0, 1, '2026-04-20')"),
      {{QStringLiteral("u"), NovoUuid()}, {QStringLiteral("t"), QStringLiteral("Eleição do grêmio estudantil")}});
  const qint64 v = d.Query.UltimoIdInserido();
  std::vector<qint64> grupos;
  for (int g = 0; g < kGrupos; ++g) {
    d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
        {{QStringLiteral("v"), v}, {QStringLiteral("n"), QStringLiteral("Turma %1").arg(g + 1)}});
    grupos.push_back(d.Query.UltimoIdInserido());
  }
  // Each name number is (i*7919) % 10000, zero-padded to 5 digits: i=1 gives 07919 and i=2 gives
  // 05838. 7919 shares no factor with 10 000, so every number from 0 to 9999 appears exactly once.
  // Names are therefore unique but not in insertion order. Documents run from 100000000 upward.
  for (int i = 0; i < kEleitores; ++i)
    d.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento, votou) VALUES (:v, :g, :n, :d, 0)"),
         {{QStringLiteral("v"), v},
          {QStringLiteral("g"), grupos[i % kGrupos]},
          {QStringLiteral("n"), QStringLiteral("Eleitor de Souza %1").arg((i * 7919) % kEleitores, 5, 10, QLatin1Char('0'))},
          {QStringLiteral("d"), QStringLiteral("%1").arg(100000000 + i)}});
  d.Executar();
  return v;
}

// Texts and lines of a model, to draw them again with a bare QPdfWriter.
class TColeta : public IRenderizadorRelatorio {
 public:
  // Holds exactly what the bare drawing needs from a text call: position, width, text, size and
  // weight.
  struct Texto {
    double x, y, w;
    QString t;
    int tamanho;
    bool negrito;
  };
  struct Linha {
    double x1, y1, x2, y2;
  };
  // Each page gets one inner vector, opened by NovaPagina. The draw calls append to back(), so a
  // page must be started before anything is drawn.
  std::vector<std::vector<Texto>> textos;
  std::vector<std::vector<Linha>> linhas;
  void IniciarDocumento() override {}
  void FinalizarDocumento() override {}
  void NovaPagina(double, double, int, int, int) override {
    textos.emplace_back();
    linhas.emplace_back();
  }
  void FinalizarPagina() override {}
  void DefinirMonocromatico(bool) override {}
  void DefinirMetadados(const QString&, const QString&, const QString&, const QString&) override {}
  void DefinirRodape(const QString&, const QString&, const QString&) override {}
  void DesenharTexto(double x, double y, const QString& t, const QString&, int tamanho, bool negrito, bool, TColor,
                     double w, bool, int) override {
    textos.back().push_back({x, y, w, t, tamanho, negrito});
  }
  void DesenharLinha(double x1, double y1, double x2, double y2, double, TColor) override {
    linhas.back().push_back({x1, y1, x2, y2});
  }
  // A rectangle is kept as one segment between its opposite corners.
  void DesenharRetangulo(double x, double y, double l, double a, double, TColor, TColor, double) override {
    linhas.back().push_back({x, y, x + l, y + a});
  }
  void DesenharImagem(double, double, double, double, const QByteArray&) override {}
  void DesenharQRCode(double, double, double, const QString&) override {}
  void DefinirArquivo(const QString&) override {}
};

// Returns milliseconds spent drawing the collected pages into an in-memory PDF. The page is A4
// portrait in points at resolution 72, so one device unit is one point.
double RenderizarPuro(const TColeta& c) {
  QElapsedTimer t;
  t.start();
  QByteArray pdf;
  QBuffer buf(&pdf);
  buf.open(QIODevice::WriteOnly);
  QPdfWriter w(&buf);
  w.setResolution(72);
  w.setPageLayout(QPageLayout(QPageSize(QSizeF(595, 842), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
  QPainter p(&w);
  // One font and one pen for each kind, set once a page: what drawing the same text lines costs at the
  // least.
  const QFont f = FonteDocumento(FamiliasPdf(), 9);
  QPen pen(QColor(0xD0, 0xD4, 0xDD));
  pen.setWidth(1);
  for (size_t i = 0; i < c.textos.size(); ++i) {
    // A new page is started between pages, never before the first one.
    if (i > 0) w.newPage();
    p.setFont(f);
    p.setPen(Qt::black);
    for (const auto& k : c.textos[i])
      p.drawText(QRectF(MmParaPontos(k.x), MmParaPontos(k.y), MmParaPontos(k.w > 0 ? k.w : 180), 23),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, k.t);
    p.setPen(pen);
    for (const auto& l : c.linhas[i])
      p.drawLine(QPointF(MmParaPontos(l.x1), MmParaPontos(l.y1)), QPointF(MmParaPontos(l.x2), MmParaPontos(l.y2)));
  }
  p.end();
  return t.nsecsElapsed() / 1e6;
}

// Answers the save dialog with `arquivo` and refuses the folder chooser, so the emission writes
// exactly where the loop chooses.
class TEscolha : public IDialogosDocumentos {
 public:
  QString arquivo;
  bool SalvarDocumentoComo(const QString&, const QString&, const QString&, int, QString& a) override {
    a = arquivo;
    return true;
  }
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

// Reads the VmHWM line (peak resident size, in kB) and converts it to MB: "VmHWM:   204800 kB"
// gives 200.0. It returns -1 when the file cannot be opened or the line is missing.
double PicoRssMb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return -1;
}

// The process of its own: opens the database the parent filled, builds and renders the list, prints
// its peak memory and ends.
int ProcessoProprio() {
  // QGuiApplication keeps a reference to argc and to argv, so both must outlive `app` in this
  // scope.
  int argc = 1;
  char nome[] = "ciranduvel-bench";
  char* argv[] = {nome, nullptr};
  QGuiApplication app(argc, argv);
  try {
    RegistrarFontesDocumentos();
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    // This is the election id the parent put into the environment, read from the database the
    // parent filled.
    const qint64 v = qEnvironmentVariable(kVariavelProcesso).toLongLong();
    TOpcoesImpressao op;
    // Loads the options the same way the parent's timed rendering does, so both build the same
    // model.
    CarregarOpcoesImpressao(v, op, clNone);
    auto doc = GerarListaEleitores(v, 0, op);
    TRenderizadorPDF r;
    r.DefinirArquivo(QDir::temp().filePath(QStringLiteral("ciranduvel-bench-lista-rss.pdf")));
    doc->Renderizar(r);
    // The PDF is needed only to drive the rendering; the file is deleted and just the memory
    // figure is kept.
    QFile::remove(QDir::temp().filePath(QStringLiteral("ciranduvel-bench-lista-rss.pdf")));
    // Prints a single number on stdout, which the parent parses.
    std::printf("%.1f\n", PicoRssMb());
    std::fflush(stdout);
    Dtm = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Runs before main when the parent started this program as the measuring process.
const bool kEhProcessoProprio = [] {
  // An unset or empty variable means a normal run. Otherwise the child runs, and _Exit ends the
  // process with its code, skipping static destructors and atexit handlers, so `return true` is
  // never reached.
  if (qEnvironmentVariableIsEmpty(kVariavelProcesso)) return false;
  std::_Exit(ProcessoProprio());
  return true;
}();

// Builds the 10 000-voter election and runs three rounds of emission, rendering and bare drawing.
// It then measures peak memory in a child process and prints every figure. It returns 0 only with
// a non-empty file and a positive memory figure.
int BenchTabelas() {
  try {
    RegistrarFontesDocumentos();
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    const qint64 v = CriarVotacao(d);
    const QTemporaryDir saida(QDir::tempPath() + QStringLiteral("/ciranduvel-bench-lista-XXXXXX"));
    if (!saida.isValid()) throw std::runtime_error("sem pasta temporária");
    const QString pasta = saida.path();
    TEscolha escolha;
    DefinirDialogosDocumentos(&escolha);
    DefinirAbridorUrl([](const QUrl&) { return true; });
    std::vector<double> emissoes, razoes, modelos, puros;
    qint64 bytes = 0;
    for (int i = 0; i < 3; ++i) {
      // Each round gets a distinct file name, and that name is handed to the save dialog.
      escolha.arquivo = QDir(pasta).filePath(QStringLiteral("ciranduvel-bench-lista-%1.pdf").arg(i));
      TOpcoesImpressao op;
      QElapsedTimer t;
      t.start();
      if (EmitirListaEleitores(v, 0, 0, op) != TResultadoEmissao::Concluida) throw std::runtime_error("emissão falhou");
      emissoes.push_back(t.nsecsElapsed() / 1e6);
      // Only the last round's size is kept, and the file is removed so the next round starts from
      // none.
      bytes = QFileInfo(escolha.arquivo).size();
      QFile::remove(escolha.arquivo);

      TOpcoesImpressao op2;
      CarregarOpcoesImpressao(v, op2, clNone);
      // The model is built before `m` starts, so `ms` covers rendering alone.
      auto doc = GerarListaEleitores(v, 0, op2);
      QElapsedTimer m;
      m.start();
      TRenderizadorPDF r;
      doc->Renderizar(r);
      const double ms = m.nsecsElapsed() / 1e6;
      TColeta coleta;
      // This second pass only collects texts and lines for the bare drawing and is not timed.
      doc->Renderizar(coleta);
      const double puro = RenderizarPuro(coleta);
      modelos.push_back(ms);
      puros.push_back(puro);
      // Ratios are taken per round and their median is printed, which is not necessarily the ratio
      // of the two medians.
      razoes.push_back(ms / puro);
    }
    DefinirAbridorUrl({});
    DefinirDialogosDocumentos(nullptr);
    Dtm = nullptr;

    // The measuring process takes the single-instance lock while it runs.
    LiberarInstancia();
    QProcess filho;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the whole environment plus the election id.
    env.insert(QString::fromLatin1(kVariavelProcesso), QString::number(v));
    filho.setProcessEnvironment(env);
    filho.start(QCoreApplication::applicationFilePath(), {});
    // Waits up to 600 000 ms (ten minutes). If nothing was printed by then, `rss` parses as 0 and
    // the bench reports failure.
    filho.waitForFinished(600000);
    const double rss = QString::fromUtf8(filho.readAllStandardOutput()).trimmed().toDouble();
    if (rss <= 0) std::fprintf(stderr, "processo de medida: %s\n", filho.readAllStandardError().constData());
    // Takes the single-instance lock back once the child is done.
    InstanciaUnica();

    std::printf("pdf_lista_10k_ms: %.1f\n", Mediana(emissoes));
    std::printf("pdf_lista_10k_render_ms: %.1f\n", Mediana(modelos));
    std::printf("pdf_lista_10k_plain_ms: %.1f\n", Mediana(puros));
    std::printf("pdf_lista_10k_ratio: %.3f\n", Mediana(razoes));
    std::printf("pdf_lista_10k_rss_mb: %.1f\n", rss);
    std::printf("pdf_lista_10k_mb: %.3f\n", bytes / 1e6);
    // A missing file or a child that printed 0 or -1 both make the bench fail.
    return bytes > 0 && rss > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    Dtm = nullptr;
    return 1;
  }
}

const TRegistroBench kRegistro("tabelas", BenchTabelas);

}  // namespace
