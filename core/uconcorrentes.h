#pragma once
// Candidates of a position: the list by name, reading, saving (number of exactly the position's digit
// count, unique in the position) and deleting a candidate, and the photo's crop messages.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Size of a candidate's photo (16:9) and its JPEG quality.
inline constexpr int kLarguraFotoConcorrente = 960;
inline constexpr int kAlturaFotoConcorrente = 540;
inline constexpr int kQualidadeFotoConcorrente = 85;

struct TLinhaConcorrente {
  QString nome, numero;
  qint64 id = 0;
};
// The candidates of the position in Portuguese order of their names.
std::vector<TLinhaConcorrente> ListarConcorrentes(qint64 idCargo);

struct TConcorrente {
  bool encontrado = false;
  qint64 idCargo = 0;
  QString nome, numero, legenda;
  QByteArray foto;  // JPEG bytes; empty when none
  QByteArray som;   // WAV bytes; empty when none
};
TConcorrente LerConcorrente(qint64 idConcorrente);

// What a save does with the stored photo.
enum class TFotoSalvar {
  Manter,   // keep the stored bytes as they are (a new candidate: none)
  Nova,     // store fotoJpeg (none when empty)
  Remover,  // store none
};

// The form's values, as typed.
struct TConcorrenteEdicao {
  qint64 idConcorrente = 0;  // 0: a new candidate
  qint64 idCargo = 0;
  QString nome, numero, legenda;
  TFotoSalvar foto = TFotoSalvar::Manter;
  QByteArray fotoJpeg;
  QByteArray som;  // empty: none
};

// True when another candidate of the position (not idIgnorar) has that number, compared as text.
bool NumeroConcorrenteEmUso(qint64 idCargo, const QString& numero, qint64 idIgnorar);
// Checks name, number length and uniqueness in the form's order; raises ErroRegra with the first fault.
void ValidarConcorrente(const TConcorrenteEdicao& c, int digitos);
// Validates and writes the candidate; returns its id. Also refused: an election not in configuration,
// a position that does not exist, a number that is not all digits.
qint64 SalvarConcorrente(const TConcorrenteEdicao& c);
void ExcluirConcorrente(qint64 idConcorrente);

// The messages shown after a photo was fitted into 960 x 540, in their order.
QStringList MensagensCorteImagem(bool laterais, bool topoBase);
