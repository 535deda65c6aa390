/*
 * Keeps the base ballot frame's own state. A frame that had a parent and loses it is marked
 * discarded, and queued actions then no longer run. The candidate list is copied into fresh
 * buffers.
 */
#include "booth/janelas/uframe_voto_base.h"

#include <QEvent>

TFrameVotoBase::TFrameVotoBase(QWidget* owner) : QFrame(owner) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  FTevePai = owner != nullptr;
}

bool TFrameVotoBase::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) {
    // Only losing a parent after having one discards the frame. A frame that was never parented
    // stays live.
    if (parentWidget())
      FTevePai = true;
    else if (FTevePai)
      FDescartado = true;
  }
  return QFrame::event(e);
}

void TFrameVotoBase::NaFila(std::function<void()> acao) {
  QMetaObject::invokeMethod(
      this,
      [this, acao = std::move(acao)] {
        // Discard is checked when the queued call runs, not when it is queued.
        if (!Descartado()) acao();
      },
      Qt::QueuedConnection);
}

void TFrameVotoBase::SetConcorrentes(const TConcArray& lista) {
  FConcorrentes.clear();
  FConcorrentes.reserve(lista.size());
  for (const TConcorrenteInfo& c : lista) {
    TConcorrenteInfo copia;
    copia.id = c.id;
    // Building from data and size gives a fresh buffer rather than sharing the caller's implicitly
    // shared one.
    copia.numero = QString(c.numero.constData(), c.numero.size());
    copia.nome = QString(c.nome.constData(), c.nome.size());
    copia.legenda = QString(c.legenda.constData(), c.legenda.size());
    copia.foto = QByteArray(c.foto.constData(), c.foto.size());
    copia.som = QByteArray(c.som.constData(), c.som.size());
    copia.tem_foto = c.tem_foto;
    copia.tem_som = c.tem_som;
    FConcorrentes.push_back(std::move(copia));
  }
  FNumeroDigitado.clear();
}
