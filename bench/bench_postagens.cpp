// ciranduvel-bench figures of the social-network pictures:
//   posts_50_ms      EmitirPostagensConcorrentes for every position of an election of 50 candidates (5
//                    positions of 10, each candidate with a 960 x 540 photo, link on) into a temporary
//                    folder, the folder dialog answered by the bench (median of 5 runs)
//   posts_png_ratio  posts_50_ms over 50 times the time to save one finished 1080 x 1600 post with
//                    QImage::save and the renderer's PNG settings, in the same run and folder
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/udat.h"
#include "core/usys.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/urenderizadorpng.h"
#include "bench/apoio_bench.h"
#include "bench/registro.h"

namespace {

// Answers the document dialogs without showing a window. Save-as is refused, and the folder
// chooser always succeeds with whatever `pasta` holds at that moment.
class PastaDoBench : public IDialogosDocumentos {
 public:
  // Set before each emission, so every run writes into its own subfolder.
  QString pasta;
  bool SalvarDocumentoComo(const QString&, const QString&, const QString&, int, QString&) override { return false; }
  bool EscolherPastaSaida(const QString&, QString& p) override {
    p = pasta;
    return true;
  }
};

// Builds one election, times five emissions of all the posts, then times 50 plain Qt saves of one
// finished post. It returns 1 if the temporary folder is invalid, an emission does not end with 50
// files, a save fails, or an exception is thrown, and 0 otherwise.
int Postagens() {
  // QTemporaryDir replaces the XXXXXX with unique characters, and it removes the folder with
  // everything in it when `raiz` goes out of scope.
  QTemporaryDir raiz(QDir::tempPath() + QStringLiteral("/ciranduvel-bench-posts-XXXXXX"));
  if (!raiz.isValid()) return 1;
  try {
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, cor) VALUES ('bench-posts', "
                       "'Eleição do Grêmio', 0, :c)"),
        {{QStringLiteral("c"), 0x336699}});
    const qint64 v = d.Query.UltimoIdInserido();
    // There are 5 positions of 10 candidates each, which gives the 50 images checked after every
    // emission.
    for (int c = 0; c < 5; ++c) {
      d.E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, "
                         "ordem_exibicao, repetir) VALUES (:v, :n, 2, 1, 1, :o, 0)"),
          {{QStringLiteral("v"), v}, {QStringLiteral("n"), QStringLiteral("Cargo %1").arg(c + 1)},
           {QStringLiteral("o"), c}});
      const qint64 cargo = d.Query.UltimoIdInserido();
      // The number is 10*(c+1)+k, so position 0 gets 10..19 and position 4 gets 50..59. These are
      // always two digits, matching quantidade_digitos 2. The name index c*10+k+1 runs from 1 to
      // 50.
      for (int k = 0; k < 10; ++k)
        d.E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda, foto) VALUES (:c, :n, :m, "
                           "'Chapa', :f)"),
            {{QStringLiteral("c"), cargo},
             {QStringLiteral("n"), QString::number(10 * (c + 1) + k)},
             {QStringLiteral("m"), QStringLiteral("Pessoa Concorrente %1").arg(c * 10 + k + 1)},
             {QStringLiteral("f"), FotoDeCamera(c * 10 + k)}});
    }
    d.E(QStringLiteral("UPDATE votacao SET usarlink = 1, link = 'https://exemplo.org/votacao/bench' WHERE id_votacao = :v"),
        {{QStringLiteral("v"), v}});
    PastaDoBench dlg;
    DefinirDialogosDocumentos(&dlg);
    // URL openings do nothing and report success.
    DefinirAbridorUrl([](const QUrl&) { return true; });
    std::vector<double> tempos;
    for (int r = 0; r < 5; ++r) {
      // Runs r0..r4 each get a fresh subfolder, so the file count below sees only that run's
      // images.
      dlg.pasta = raiz.path() + QStringLiteral("/r%1").arg(r);
      QDir().mkpath(dlg.pasta);
      TOpcoesImpressao o;
      o.Cor = 0x336699;
      QElapsedTimer t;
      t.start();
      const TResultadoEmissao res = EmitirPostagensConcorrentes(v, 0, o);
      tempos.push_back(t.nsecsElapsed() / 1e6);
      if (res != TResultadoEmissao::Concluida || QDir(dlg.pasta).entryList(QDir::Files).size() != 50) {
        std::fprintf(stderr, "posts: a emissão não gravou as 50 imagens\n");
        return 1;
      }
    }
    // One finished post saved by Qt alone, 50 times, into the same folder.
    const QString umaPasta = raiz.path() + QStringLiteral("/r0");
    // QDir lists by name by default, so this is the first image of run r0 in name order.
    const QString primeiro = umaPasta + QLatin1Char('/') + QDir(umaPasta).entryList(QDir::Files).front();
    const QImage pronto(primeiro);
    std::vector<double> salvar;
    for (int i = 0; i < 50; ++i) {
      QElapsedTimer t;
      t.start();
      // The copies go into the root as qt_0.png..qt_49.png, apart from the five run folders.
      if (!pronto.save(raiz.path() + QStringLiteral("/qt_%1.png").arg(i), "PNG")) return 1;
      salvar.push_back(t.nsecsElapsed() / 1e6);
    }
    // `soma` is the total of the 50 saves, so the ratio compares 50 posts against 50 plain saves.
    double soma = 0;
    for (double s : salvar) soma += s;
    DefinirDialogosDocumentos(nullptr);
    DefinirAbridorUrl({});
    Dtm = nullptr;
    const double posts = ValorDoMeio(tempos);
    std::printf("posts_50_ms: %.1f\n", posts);
    std::printf("posts_png_save_50_ms: %.1f\n", soma);
    // For example, 500 ms of emission against 250 ms of saving prints 2.000.
    std::printf("posts_png_ratio: %.3f\n", posts / soma);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "posts: %s\n", e.what());
    Dtm = nullptr;
    return 1;
  }
  return 0;
}

const TRegistroBench registro("postagens", &Postagens);

}  // namespace
