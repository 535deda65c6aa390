#pragma once
// The classic ballot: digit boxes, the candidate's photo and name, and the keypad with BRANCO,
// CORRIGE and CONFIRMA.
#include "booth/janelas/uframe_voto_base.h"

class TFrameVotoClassico : public TFrameVotoBase {
  Q_OBJECT

 public:
  explicit TFrameVotoClassico(QWidget* owner = nullptr);
  ~TFrameVotoClassico() override;

  // One input character (a digit from the voter's keys or the keypad).
  void ProcessarTecla(QChar ch);
  // The three action keys.
  void EscolherBranco();
  void Corrigir();
  void ConfirmarVoto();

  void SetModoTeste(bool valor) override;
};
