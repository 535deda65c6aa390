#include "booth/janelas/uframe_voto_classico.h"

#include <QTimer>

TFrameVotoClassico::TFrameVotoClassico(QWidget* owner) : TFrameVotoBase(owner) {}

TFrameVotoClassico::~TFrameVotoClassico() = default;

void TFrameVotoClassico::ProcessarTecla(QChar ch) {
  if (!ch.isDigit() || FNumeroDigitado.size() >= FQtdDigitos) return;
  FNumeroDigitado += ch;
  if (OnDigito) OnDigito(this, ch);
}

void TFrameVotoClassico::EscolherBranco() {
  if (OnBranco) OnBranco(this);
}

void TFrameVotoClassico::Corrigir() {
  QTimer::singleShot(0, this, [this] {
    if (OnCorrige) OnCorrige(this);
  });
}

void TFrameVotoClassico::ConfirmarVoto() {
  const QString numero = FNumeroDigitado;
  QTimer::singleShot(0, this, [this, numero] {
    if (OnConfirma) OnConfirma(this, numero);
  });
}

void TFrameVotoClassico::SetModoTeste(bool valor) { TFrameVotoBase::SetModoTeste(valor); }
