/*
 * Builds the fixture's database and booth, and gives tests the moves of a voter and an operator.
 * SetUp fills a fresh database with one election in voting, two positions, five candidates, two
 * weighted groups and one voter per group, then empties the local log. AbrirUrna builds a
 * controller and services wired to the three fakes, which Digitar, Confirmar and Liberar then
 * drive. Valor, Linhas and LogUrna read results back. TearDown passes 0 to FalharChamadaDoBanco
 * and closes the booth before the database.
 */
#include "t_urna_apoio.h"

#include "booth/udados_urna.h"
#include "core/udialogo.h"

namespace urna_teste {

void Urna::SetUp() {
  DefinirDialogos(&dialogos);
  apoio::NovoBanco(dtm);
  TDtm& d = *dtm;
  // These tests check what is written and rolled back, not what survives a power cut.
  d.conec.ExecuteDirect(QStringLiteral("PRAGMA synchronous = OFF"));
  d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status) VALUES ('u-1', 'Grêmio', 1)"));
  // The election id is read right after its insert, because the position and group inserts below
  // bind it as :v.
  idv = d.Query.UltimoIdInserido();
  // Every position gets 2 digits, qtde_win 1 and repetir 0. Only the name, the number of votes and
  // the display order vary, and the lambda returns the new id.
  auto cargo = [&](const QString& nome, int votos, int ordem) {
    d.E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                       "repetir) VALUES (:v, :n, 2, 1, :q, :o, 0)"),
        {{QStringLiteral("v"), idv}, {QStringLiteral("n"), nome}, {QStringLiteral("q"), votos}, {QStringLiteral("o"), ordem}});
    return d.Query.UltimoIdInserido();
  };
  // Conselho takes 3 votes and is shown first, and Presidência takes 1 and is shown second. A full
  // ballot is therefore 3 + 1 = 4 confirmations.
  cargoA = cargo(QStringLiteral("Conselho"), 3, 1);
  cargoB = cargo(QStringLiteral("Presidência"), 1, 2);
  // Each candidate is named "Nome " plus its number, so candidate 10 is "Nome 10", and its legenda
  // is empty.
  auto conc = [&](qint64 c, const QString& num) {
    d.E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, :nome, '')"),
        {{QStringLiteral("c"), c}, {QStringLiteral("n"), num}, {QStringLiteral("nome"), QStringLiteral("Nome ") + num}});
  };
  for (const char* n : {"10", "20", "30"}) conc(cargoA, QString::fromLatin1(n));
  for (const char* n : {"11", "22"}) conc(cargoB, QString::fromLatin1(n));
  // The two groups have weights 1 and 2. Linhas labels them g1 and g2.
  d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'Alunos', 1)"), {{QStringLiteral("v"), idv}});
  grupo1 = d.Query.UltimoIdInserido();
  d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'Professores', 2)"), {{QStringLiteral("v"), idv}});
  grupo2 = d.Query.UltimoIdInserido();
  eleitor1 = NovoEleitor(QStringLiteral("Ana"), QStringLiteral("111"), grupo1);
  eleitor2 = NovoEleitor(QStringLiteral("Bruno"), QStringLiteral("222"), grupo2);
  // Log lines written during setup are removed, so LogUrna and the counts in the tests see only
  // what the test itself caused.
  d.E(QStringLiteral("DELETE FROM log_local"));
}

void Urna::TearDown() {
  FalharChamadaDoBanco(0);
  // The booth holds the database's data, so it is closed before FecharBanco runs.
  FecharUrna();
  apoio::FecharBanco(dtm);
  DefinirDialogos(nullptr);
}

qint64 Urna::NovoEleitor(const QString& nome, const QString& doc, qint64 grupo) {
  dtm->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, :n, :d, 0, :g)"),
         {{QStringLiteral("v"), idv}, {QStringLiteral("n"), nome}, {QStringLiteral("d"), doc}, {QStringLiteral("g"), grupo}});
  return dtm->Query.UltimoIdInserido();
}

void Urna::AbrirUrna(bool identifica, bool automatico, int intervalo, bool teste, bool voz) {
  // An open booth is closed first, so a test may call AbrirUrna again with other settings.
  FecharUrna();
  ctrl = std::make_unique<TControladorEleicao>();
  serv = std::make_unique<TServicosUrna>(idv, &op, &vot, &som);
  ctrl->SetSom(&som);
  ctrl->ConfigurarAutomatico(automatico, intervalo, identifica);
  ctrl->VincularFormularios(&op, &vot);
  serv->Ligar(*ctrl);
  ctrl->SetDispositivoControle(0);
  ctrl->SetVozGuiada(voz);
  ctrl->SetModoTeste(teste);
  ctrl->SetIdVotacao(idv);
  // Positions are loaded from the database only after the election id is set on the controller.
  ctrl->SetCargos(CarregarCargosUrna(idv));
  serv->AtualizarTotalVotosOperador();
}

void Urna::FecharUrna() {
  // Desvincular is called only when a controller exists. The controller is then destroyed before
  // the services that were bound to it through Ligar.
  if (ctrl) ctrl->Desvincular();
  ctrl.reset();
  serv.reset();
}

void Urna::Digitar(const QString& digitos) {
  for (const QChar c : digitos) {
    // The digit goes onto the fake ballot before the controller hears of it. Anything the
    // controller reads through GetNumeroDigitado therefore already includes that digit.
    vot.numero += c;
    ctrl->ReceberDigitoControlador(c);
  }
}

// The number confirmed is whatever vot.numero holds. It may have been cleared by a new frame or by
// LimparEntrada since the digits were typed.
void Urna::Confirmar() { ctrl->ConfirmarVotoControlador(vot.numero); }

void Urna::Liberar(qint64 idEleitorSel) {
  // With an id above 0, the fake operator window reports that voter, with the group read from
  // eleitor and a name such as " Eleitor 5 ". With 0, the fields stay as they were, which is empty
  // after LimparEleitorSelecionado.
  if (idEleitorSel > 0) {
    op.idEleitor = idEleitorSel;
    op.idGrupo = Int(QStringLiteral("SELECT id_grupo FROM eleitor WHERE id_eleitor = :e"), {{QStringLiteral("e"), idEleitorSel}});
    op.nome = QStringLiteral(" Eleitor %1 ").arg(idEleitorSel);
  }
  ctrl->LiberarEleitor();
}

QVariant Urna::Valor(const QString& sql, const TParametros& p) {
  dtm->P(sql, p);
  // The result is the first column of the first row, or a null QVariant when there are no rows.
  // The query is closed so that the next P starts fresh.
  QVariant v = dtm->Query.Eof() ? QVariant() : dtm->Query.Field(0).Valor();
  dtm->Query.Close();
  return v;
}

QStringList Urna::Linhas() {
  QStringList r;
  dtm->P(QStringLiteral("SELECT id_cargo, ordem_slot, tipo_voto, id_grupo, COALESCE(id_concorrente, 0) FROM voto "
                        "ORDER BY id_voto"));
  while (!dtm->Query.Eof()) {
    const qint64 c = dtm->Query.Field(0).AsInteger();
    // Position ids become A or B and group ids become g1 or g2. Any other id is printed as a
    // number. A vote with a candidate ends in "c", and a NULL or 0 candidate ends in "-".
    r << QStringLiteral("%1:%2:%3:%4:%5")
             .arg(c == cargoA ? QStringLiteral("A") : c == cargoB ? QStringLiteral("B") : QString::number(c))
             .arg(dtm->Query.Field(1).AsInteger())
             .arg(dtm->Query.Field(2).AsString())
             .arg(dtm->Query.Field(3).AsInteger() == grupo1   ? QStringLiteral("g1")
                  : dtm->Query.Field(3).AsInteger() == grupo2 ? QStringLiteral("g2")
                                                              : QString::number(dtm->Query.Field(3).AsInteger()))
             .arg(dtm->Query.Field(4).AsInteger() ? QStringLiteral("c") : QStringLiteral("-"));
    dtm->Query.Next();
  }
  dtm->Query.Close();
  return r;
}

QStringList Urna::LogUrna() {
  QStringList r;
  // Only lines whose origin is this election are returned. Lines logged under another election id
  // are left out.
  dtm->P(QStringLiteral("SELECT evento_tecnico FROM log_local WHERE id_origem = :v ORDER BY id_log"),
         {{QStringLiteral("v"), idv}});
  while (!dtm->Query.Eof()) {
    r << dtm->Query.Field(0).AsString();
    dtm->Query.Next();
  }
  dtm->Query.Close();
  return r;
}

}  // namespace urna_teste
