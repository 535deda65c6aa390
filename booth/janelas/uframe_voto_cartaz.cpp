#include "booth/janelas/uframe_voto_cartaz.h"

#include <QTimer>

TFrameVotoCartaz::TFrameVotoCartaz(QWidget* owner) : TFrameVotoBase(owner) {}

TFrameVotoCartaz::~TFrameVotoCartaz() = default;

void TFrameVotoCartaz::EscolherBranco() {
  if (OnBranco) OnBranco(this);
}

void TFrameVotoCartaz::Corrigir() {
  QTimer::singleShot(0, this, [this] {
    if (OnCorrige) OnCorrige(this);
  });
}

void TFrameVotoCartaz::ConfirmarVoto() {
  const QString numero = FNumeroDigitado;
  QTimer::singleShot(0, this, [this, numero] {
    if (OnConfirma) OnConfirma(this, numero);
  });
}

void TFrameVotoCartaz::SetModoTeste(bool valor) { TFrameVotoBase::SetModoTeste(valor); }
