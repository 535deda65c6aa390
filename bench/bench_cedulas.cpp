// ciranduvel-bench figures of the two ballots:
//   cartaz_pagina_ms     a poster ballot of 15 candidates, each with a 960 x 540 JPEG photo, built in a
//                        shown 1920 x 930 host (all 15 cards on one page) and painted offscreen (median
//                        of 9 runs, a fresh ballot each time: every photo is read again)
//   cartaz_pagina_ratio  cartaz_pagina_ms over the time to just decode those 15 JPEGs (QImage::fromData,
//                        median of 9)
//   cedula_classica_ms   a classic ballot with its keypad built at 1366 x 618 as the voter window loads
//                        a position, a candidate typed in, and painted offscreen (median of 21 runs)
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "booth/janelas/uframe_voto_cartaz.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "bench/apoio_bench.h"
#include "bench/registro.h"

namespace {

TConcArray Candidatos(int n, bool comFoto) {
  TConcArray l;
  for (int i = 0; i < n; ++i) {
    TConcorrenteInfo c;
    c.id = i + 1;
    c.numero = QString::number(10 + i);
    c.nome = QStringLiteral("Candidata número %1").arg(i + 1);
    c.legenda = QStringLiteral("Chapa %1").arg(i + 1);
    if (comFoto) {
      c.foto = FotoDeCamera(i);
      c.tem_foto = true;
    }
    l.push_back(std::move(c));
  }
  return l;
}

int Cedulas() {
  QWidget host;
  host.resize(1920, 930);
  host.show();

  // cartaz_pagina_ms and its ratio
  const TConcArray cartaz = Candidatos(15, true);
  std::vector<double> paginas, decodificacoes;
  for (int i = 0; i < 9; ++i) {
    QElapsedTimer t;
    t.start();
    {
      auto* f = new TFrameVotoCartaz(&host);
      f->setGeometry(0, 0, 1920, 930);
      f->SetModoVoz(false);
      f->SetQuantidadeDigitos(2);
      f->SetConcorrentes(cartaz);
      f->SetDispositivo(0);
      f->PrepararEntrada();
      f->SetTituloCargo(QStringLiteral("Presidente"), 1, 1);
      f->SetEleitor(QString());
      f->show();
      const QPixmap p = f->grab();
      if (p.isNull() || f->CartoesNaPagina() != 15) {
        std::fprintf(stderr, "cartaz: %d cartões na página\n", f->CartoesNaPagina());
        return 1;
      }
      delete f;
    }
    paginas.push_back(t.nsecsElapsed() / 1e6);

    t.restart();
    qint64 pixels = 0;
    for (const TConcorrenteInfo& c : cartaz) pixels += QImage::fromData(c.foto).sizeInBytes();
    decodificacoes.push_back(t.nsecsElapsed() / 1e6);
    if (pixels <= 0) return 1;
  }
  const double pagina = ValorDoMeio(paginas), decodificar = ValorDoMeio(decodificacoes);
  std::printf("cartaz_pagina_ms: %.3f\n", pagina);
  std::printf("cartaz_pagina_ratio: %.3f\n", decodificar > 0 ? pagina / decodificar : 0.0);
  std::printf("cartaz_decodificar_ms: %.3f\n", decodificar);

  // cedula_classica_ms
  const TConcArray classica = Candidatos(6, true);
  std::vector<double> classicas;
  for (int i = 0; i < 21; ++i) {
    QElapsedTimer t;
    t.start();
    auto* f = new TFrameVotoClassico(&host);
    f->setGeometry(0, 0, 1366, 618);
    f->SetModoVoz(false);
    f->SetQuantidadeDigitos(2);
    f->SetConcorrentes(classica);
    f->SetDispositivo(0);
    f->PrepararEntrada();
    f->SetTituloCargo(QStringLiteral("Presidente"), 1, 1);
    f->SetEleitor(QStringLiteral("Maria da Silva"));
    f->show();
    f->ProcessarTecla(QLatin1Char('1'));
    f->ProcessarTecla(QLatin1Char('2'));
    const QPixmap p = f->grab();
    classicas.push_back(t.nsecsElapsed() / 1e6);
    if (p.isNull() || f->Teclas().size() != 13) return 1;
    delete f;
  }
  std::printf("cedula_classica_ms: %.3f\n", ValorDoMeio(classicas));
  return 0;
}

const TRegistroBench registro("cedulas", Cedulas);

}  // namespace
