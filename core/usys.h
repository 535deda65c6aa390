#pragma once
// Small shared services: opening files and web addresses, erasing the local data at the program's end,
// the comparison rules of the sortable grids, display figures and new GUID texts.
#include <QByteArray>
#include <QCollatorSortKey>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;
class QScreen;

// ---- Opening with the desktop's default program ----------------------------------------------------

// Opens a local file or folder that exists, or an http/https address, with the desktop's default
// program. Nothing for an empty text; anything else is refused and logged. The desktop's opener
// (xdg-open; Qt's own when there is none) runs as a child process whose answer is waited for at most
// a few seconds, the windows still painted: false when it said it could not open it (or did not start),
// true when it opened it or is still at work (it has shown a program or a message of its own; what it
// says later is only logged).
bool AbrirNoWindows(const QString& alvo);

// Tests replace the real opener; an empty function restores it.
using AbridorUrl = std::function<bool(const QUrl&)>;
void DefinirAbridorUrl(AbridorUrl abridor);

// ---- Erasing all local data ------------------------------------------------------------------------

// Marks the data folder (PastaDados) to be deleted when the program ends. The caller then asks the
// application to end.
void ApagarDadosLocais();
bool ApagarDadosLocaisPendente();
void CancelarApagarDadosLocais();  // tests only
// Run by the program body after the database is closed: deletes the marked data folder and all it
// holds, and the kept copies of earlier resets beside it ("Ciranduvel.anterior-..."), without
// following symbolic links. Refuses any folder that is not the program's data folder. True when they
// are gone (the lock file of this still running instance stays until it ends); false when nothing was
// marked or the deletion was refused or failed.
bool ConcluirApagarDadosLocais();

// ---- Names in Portuguese order ---------------------------------------------------------------------

// Compares two names as a Brazilian reader orders them: letters by their base letter, then by accent,
// letter case ignored, so that "álvaro" and "Élida" come before "Zélia"; signs before digits before
// letters. Below, equal to or above 0. Names the rule holds equal ("Ana", "ana") keep whatever order
// the caller gives them.
int CompararNomes(QStringView a, QStringView b);
// A key of one name for many comparisons: keys compare (QCollatorSortKey::compare) as CompararNomes.
QCollatorSortKey ChaveNome(const QString& nome);

// A text cut to at most max code units, never inside a character: a letter with its accents or a
// character outside the basic plane stays whole or goes whole.
QString CortarTexto(const QString& texto, int max);
// The same cut, but a first character longer than max gives an empty text (the forms never keep part
// of one).
QString CortarEntreCaracteres(const QString& texto, qsizetype max);

// ---- Grid comparison rules -------------------------------------------------------------------------

// A cell text read once for sorting (trimmed; its whole-number, date and typed-column readings).
struct TChaveGrade {
  QString texto;          // trimmed
  std::optional<QCollatorSortKey> chaveNome;  // for the text comparison in Portuguese order
  bool ehInteiro = false;
  qint64 inteiro = 0;     // whole number (64-bit), when ehInteiro
  bool ehData = false;
  qint64 dia = 0;         // day number, when ehData (day/month/year)
  int tipoColuna = 0;     // 0 none, 1 date and time, 2 integer
  double dataHora = 0;    // date-and-time column: days since 30/12/1899, 0 when unreadable
  qint32 inteiroColuna = 0;  // integer column: value, 0 when unreadable
};

// Typed column of a grid by its Tag: 1 date and time, 2 integer, 0 none.
int TipoColunaGrade(int tag, int coluna);
TChaveGrade ChaveGrade(const QString& texto, int tag, int coluna);
// Below, equal to or above 0, as a is below, equal to or above b. Texts compare as CompararNomes.
int CompararChavesGrade(const TChaveGrade& a, const TChaveGrade& b);
int CompararTextosGrade(const QString& a, const QString& b, int tag, int coluna);
// The order of the rows by their keys: ordem[r] is the index of the key that goes in row r. Stable
// (equal keys keep their order, ascending or descending) and O(n log n).
std::vector<int> OrdemDasChaves(const std::vector<TChaveGrade>& chaves, bool ascendente);

// ---- Pictures, GUIDs ---------------------------------------------------------------------------------

// True when the stream begins with the PNG signature; the device's position is kept.
bool StreamEhPng(QIODevice* dispositivo);
bool StreamEhPng(const QByteArray& dados);

// A new GUID: 36 lower-case characters, no braces.
QString NovoUuid();

// ---- Display ----------------------------------------------------------------------------------------

// Display scale in percent (100 = no scaling) of the screen, or of the primary screen when null.
int EscalaTelaPercentual(const QScreen* tela = nullptr);
// Work area of the screen (else the primary screen); false when neither has a positive size.
bool AreaUtilDoMonitor(const QScreen* tela, int& largura, int& altura);
