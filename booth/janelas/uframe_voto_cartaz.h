#pragma once
// The poster ballot: one card per candidate (photo, number, name), pages, BRANCO, and a
// confirmation view with CONFIRMAR and CORRIGIR.
#include "booth/janelas/uframe_voto_base.h"

class TFrameVotoCartaz : public TFrameVotoBase {
  Q_OBJECT

 public:
  explicit TFrameVotoCartaz(QWidget* owner = nullptr);
  ~TFrameVotoCartaz() override;

  void EscolherBranco();
  void Corrigir();
  void ConfirmarVoto();

  void SetModoTeste(bool valor) override;
};
