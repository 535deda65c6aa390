#pragma once
// The closing minutes' text helpers and the winners they name.
#include <QDateTime>
#include <QString>
#include <vector>

// Two decimals, a decimal comma, no thousands separator, then "%" (55,00%).
QString FormatarPercentual(double valor);
// Minutes as "45 min", "2 h", "1 h 30 min"; "—" for 0 or less.
QString FormatarDuracao(qint64 minutos);
// The whole minutes from a to b through FormatarDuracao; "—" when either is missing or a is after b.
QString DuracaoEmMinutos(const QDateTime& a, const QDateTime& b);

struct TVencedorAta {
  qint64 id_concorrente = 0;
  QString numero, nome;  // trimmed
  double votos = 0;      // valid votes, weighted when the tally weighs them
  double percentual = 0; // of the position's valid votes counted the same way
};
class TApuracao;
// The tally the minutes name their winners from: every group, weighted when asked, shares over valid votes.
TApuracao ApuracaoDaAta(qint64 idVotacao, bool ponderado);
// The winners the tally marks for the position, in its order, with their shares.
std::vector<TVencedorAta> CarregarVencedoresCargo(const TApuracao& apuracao, qint64 idCargo);
// "numero — nome (xx,xx%)" joined by ", "; empty without winners.
QString TextoVencedores(const std::vector<TVencedorAta>& vencedores);
struct TEmpateUltimaVaga;
// Where a tie stands in the minutes: "na última vaga (3ª)", "nas 2 últimas vagas (2ª e 3ª)", "nas 3
// últimas vagas (2ª a 4ª)", "na vaga única", "nas 2 vagas".
QString LugarDoEmpateNaAta(const TEmpateUltimaVaga& e);
// What follows "Segundo a apuração, " for the marked candidates of a position: "os vencedores foram: …";
// with a tie beyond the places, the winners above it, then "; e empataram na última vaga (3ª) … e …,
// com 15 votos cada." (without winners above it, "empataram na vaga única … e …, com 15 votos cada.").
QString TextoVencedoresComEmpate(const std::vector<TVencedorAta>& vencedores, const TEmpateUltimaVaga& e);
