// The closing minutes: who closes the election, when it ran, the vote counts, the attendance and the
// winners of every position, as running prose on framed pages.
#include "documents/udoc_doc_06_ata.h"

#include <QLocale>
#include <algorithm>
#include <stdexcept>

#include "core/uapuracao.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/uresultadotela.h"
#include "core/urelogio.h"
#include "documents/udoc_doc_01_edital.h"
#include "documents/ugeradores.h"
#include "documents/uimpressaociranduvel.h"
#include "documents/upaginamoldurada.h"
#include "documents/utextosdata_cartaz.h"

namespace {

// Every query in this file goes through the one shared Dtm and its single Query, and throws when
// that data module is missing.
TDtm& D() {
  if (!Dtm) throw std::runtime_error("O módulo de dados não foi criado.");
  return *Dtm;
}

// Reads the first column of the first row, or 0 when the query returns no row. It closes the
// shared query so the next count or list can reuse it.
qint64 ConsultarContagem(const QString& sql, const TParametros& p) {
  TDtm& d = D();
  d.P(sql, p);
  const qint64 n = d.Query.Eof() ? 0 : d.Query.Field(0).AsInteger();
  d.Query.Close();
  return n;
}

struct TCargoAta {
  qint64 id_cargo = 0;
  QString nome;
};

// Formats a date and time as "dd/MM/yyyy às HH:mm", or gives a dash for an invalid one.
QString DataHora(const QDateTime& dt) {
  if (!dt.isValid()) return QStringLiteral("—");
  return dt.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") + dt.toString(QStringLiteral("HH:mm"));
}

// "Alunos: 1; Professores: 5": the election's groups in Portuguese name order with the weight their
// votes count (below 1 counts 1, as in the tally).
QString TextoPesosDosGrupos(qint64 idVotacao) {
  TDtm& d = D();
  // Groups with the same name fall back to id order, so the list is the same on each run.
  d.P(QStringLiteral("SELECT nome, peso FROM grupo WHERE id_votacao = :id ORDER BY nome COLLATE ") +
          QString::fromLatin1(kColacaoNomes) + QStringLiteral(", id_grupo"),
      {{QStringLiteral("id"), idVotacao}});
  QStringList partes;
  while (!d.Query.Eof()) {
    const qint64 peso = std::max<qint64>(1, d.Query.Field(1).AsInteger());
    // A group with a blank name is shown as a dash.
    partes << TextoOuPadrao(d.Query.Field(0).AsString(), QStringLiteral("—")) + QStringLiteral(": ") +
                  QString::number(peso);
    d.Query.Next();
  }
  d.Query.Close();
  return partes.join(QStringLiteral("; "));
}

}  // namespace

// QString::number with 'f' never puts in a group separator, so only the decimal point becomes a
// comma: 7.5 gives "7,50%".
QString FormatarPercentual(double valor) {
  QString t = QString::number(valor, 'f', 2);
  t.replace(QLatin1Char('.'), QLatin1Char(','));
  return t + QLatin1Char('%');
}

// Splits the minutes into hours and the rest: 90 gives h 1, r 30, so "1 h 30 min"; 120 gives "2
// h"; 45 gives "45 min".
QString FormatarDuracao(qint64 m) {
  if (m <= 0) return QStringLiteral("—");
  const qint64 h = m / 60, r = m % 60;
  if (h == 0) return QStringLiteral("%1 min").arg(r);
  if (r == 0) return QStringLiteral("%1 h").arg(h);
  return QStringLiteral("%1 h %2 min").arg(h).arg(r);
}

QString DuracaoEmMinutos(const QDateTime& a, const QDateTime& b) {
  if (!a.isValid() || !b.isValid() || a > b) return QStringLiteral("—");
  // Seconds are cut to whole minutes, so 89 s gives 1 min, and any span under 60 s gives 0 and so
  // the dash.
  return FormatarDuracao(a.secsTo(b) / 60);
}

// Copies the tally's winners of one position in the tally's order, trimming the number and name
// and turning the votes into double.
std::vector<TVencedorAta> CarregarVencedoresCargo(const TApuracao& apuracao, qint64 idCargo) {
  std::vector<TVencedorAta> r;
  for (const TLinhaResultado& l : apuracao.Tabela(idCargo).Vencedores()) {
    TVencedorAta w;
    w.id_concorrente = l.idConcorrente;
    w.numero = l.numero.trimmed();
    w.nome = l.nome.trimmed();
    w.votos = static_cast<double>(l.votos);
    w.percentual = l.percentual;
    r.push_back(w);
  }
  return r;
}

TApuracao ApuracaoDaAta(qint64 idVotacao, bool ponderado) {
  // The same choices as the winner posts: every group of the election, the results screen's weighting,
  // shares over the position's valid votes.
  TEscolhasApuracao e;
  e.idVotacao = idVotacao;
  e.pesos = ponderado;
  e.percentuaisSobreValidos = true;
  TDtm& d = D();
  // Every group id of the election, in id order, goes into the choices, so no group is left out of
  // the tally.
  d.P(QStringLiteral("SELECT id_grupo FROM grupo WHERE id_votacao = :id ORDER BY id_grupo"), {{QStringLiteral("id"), idVotacao}});
  while (!d.Query.Eof()) {
    e.grupos.push_back(d.Query.Field(0).AsInteger());
    d.Query.Next();
  }
  d.Query.Close();
  return TApuracao::Apurar(e);
}

namespace {

// The number and its dash are left out when the number is blank; a blank name prints as a dash.
QString TextoVencedor(const TVencedorAta& w) {
  QString t;
  if (!w.numero.isEmpty()) t = w.numero + QStringLiteral(" — ");
  return t + TextoOuPadrao(w.nome, QStringLiteral("—")) + QStringLiteral(" (") + FormatarPercentual(w.percentual) +
         QLatin1Char(')');
}

}  // namespace

QString TextoVencedores(const std::vector<TVencedorAta>& vencedores) {
  QStringList partes;
  for (const TVencedorAta& w : vencedores) partes << TextoVencedor(w);
  return partes.join(QStringLiteral(", "));
}

// Gives VagasDoEmpate's text as it is when there is one place, or when every place is in dispute.
// Otherwise it adds ordinals: 3 places with 1 in dispute gives "(3ª)"; 4 places with 2 in dispute
// gives "(3ª e 4ª)" when PrimeiraVagaEmDisputa is 3; 3 in dispute starting at 2 gives "(2ª a 4ª)".
QString LugarDoEmpateNaAta(const TEmpateUltimaVaga& e) {
  const QString lugar = VagasDoEmpate(e);
  if (e.vagas <= 1 || e.vagasEmDisputa >= e.vagas) return lugar;
  const int primeira = e.PrimeiraVagaEmDisputa();
  auto ordinal = [](int n) { return QString::number(n) + QStringLiteral("ª"); };
  if (e.vagasEmDisputa <= 1) return lugar + QStringLiteral(" (") + ordinal(e.vagas) + QLatin1Char(')');
  const QString ligacao = e.vagasEmDisputa == 2 ? QStringLiteral(" e ") : QStringLiteral(" a ");
  return lugar + QStringLiteral(" (") + ordinal(primeira) + ligacao + ordinal(e.vagas) + QLatin1Char(')');
}

// Splits the marked candidates into those the tie names and those above it. The winners above are
// listed first, and the tied ones are read as one joined sentence with the shared vote count.
QString TextoVencedoresComEmpate(const std::vector<TVencedorAta>& vencedores, const TEmpateUltimaVaga& e) {
  if (!e.Existe()) return QStringLiteral("os vencedores foram: ") + TextoVencedores(vencedores);
  std::vector<TVencedorAta> acima;
  QStringList empatados;
  for (const TVencedorAta& w : vencedores) {
    if (e.Empatado(w.id_concorrente)) empatados << TextoVencedor(w);
    else acima.push_back(w);
  }
  const QString empate = QStringLiteral("empataram ") + LugarDoEmpateNaAta(e) + QLatin1Char(' ') +
                         JuntarNomesParaLeitura(empatados) + QStringLiteral(", com ") + VotosDoEmpate(e) +
                         QStringLiteral(" cada.");
  // When every marked candidate is tied, only the tie sentence is given.
  if (acima.empty()) return empate;
  return QStringLiteral("os vencedores foram: ") + TextoVencedores(acima) + QStringLiteral("; e ") + empate;
}

TDocumentoPtr GerarAtaFinalizacao(qint64 idVotacao, TOpcoesImpressao& opcoes) {
  // The weighting comes from the results screen's setting, not from the print options.
  const bool ponderado = Atual.ResultadoPonderado;
  TOpcoesImpressao op = opcoes;
  op.TituloVotacao = NormalizarEspacos(TextoOuPadrao(opcoes.TituloVotacao, QStringLiteral("Votação")));
  const QString titulo = op.TituloVotacao;

  auto doc = std::make_unique<TDocumentoRelatorio>();
  TDadosDocumento dados;
  dados.PadraoTitulo = QStringLiteral("Ciranduvel – Ata de Finalização – %s");
  dados.Assunto = QStringLiteral("Ata de Finalização");
  dados.PalavrasChave = QStringLiteral("Ciranduvel; Ata; Finalização; Resultado");
  dados.TituloCabecalho = QStringLiteral("Ata de Finalização");
  TPaginaMoldurada m = PrepararPaginaMoldurada(*doc, op, dados, opcoes.Orientacao);

  const TDatasVotacao datas = LerDatasVotacao(idVotacao);
  const TParametros pv{{QStringLiteral("id"), idVotacao}};
  // The four vote counts cover the whole election and are plain row counts; weights never touch
  // them.
  const qint64 todos = ConsultarContagem(QStringLiteral("SELECT COUNT(1) FROM voto WHERE id_votacao = :id"), pv);
  const qint64 validos = ConsultarContagem(
      QStringLiteral("SELECT COUNT(1) FROM voto WHERE id_votacao = :id AND tipo_voto = 'valido'"), pv);
  const qint64 brancos = ConsultarContagem(
      QStringLiteral("SELECT COUNT(1) FROM voto WHERE id_votacao = :id AND tipo_voto = 'branco'"), pv);
  const qint64 nulos =
      ConsultarContagem(QStringLiteral("SELECT COUNT(1) FROM voto WHERE id_votacao = :id AND tipo_voto = 'nulo'"), pv);
  qint64 cadastrados = 0, votaram = 0, ausentes = 0;
  // Attendance is counted only when voters identify themselves. Otherwise all three counts stay 0,
  // and the attendance paragraph below is skipped.
  if (datas.IdentificaEleitor) {
    cadastrados = ConsultarContagem(QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :id"), pv);
    votaram = ConsultarContagem(
        QStringLiteral("SELECT COUNT(1) FROM eleitor WHERE id_votacao = :id AND COALESCE(votou, 0) = 1"), pv);
    // Absent is clamped at 0 when more voters are marked as having voted than are registered.
    ausentes = votaram > cadastrados ? 0 : cadastrados - votaram;
  }
  std::vector<TCargoAta> cargos;
  {
    TDtm& d = D();
    // Positions are read in display order, with id as the tie-break, and that is the order of the
    // paragraphs.
    d.P(QStringLiteral("SELECT id_cargo, nome FROM cargo WHERE id_votacao = :id ORDER BY ordem_exibicao, id_cargo"), pv);
    while (!d.Query.Eof()) {
      cargos.push_back({d.Query.Field(0).AsInteger(), d.Query.Field(1).AsString().trimmed()});
      d.Query.Next();
    }
    d.Query.Close();
  }

  // The date printed is the start date, else the planned date, else today.
  QDate dia = datas.Inicio.isValid() ? datas.Inicio.date() : datas.Prevista.isValid() ? datas.Prevista : HojeLocal();
  const QString textoData = dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
  QString duracao = DuracaoEmMinutos(datas.Inicio, datas.Fim);
  // When start or end is missing, or out of order, the stored duration in seconds is used instead:
  // 5400 s gives "1 h 30 min", and 0 still gives the dash.
  if (duracao == QStringLiteral("—")) duracao = FormatarDuracao(datas.DuracaoSegundos / 60);
  const QString tituloAspas = QStringLiteral("“") + titulo + QStringLiteral("”");

  NovaPaginaMoldurada(m, false);
  const QString inst = InstituicaoAtual.trimmed();
  // With an institution set, it is the subject of the sentence; without one, an impersonal form is
  // used.
  QString p1 = inst.isEmpty() ? QStringLiteral("Registra-se, por meio desta ata, o encerramento da votação ")
                              : QStringLiteral("A instituição ") + inst +
                                    QStringLiteral(" registra, por meio desta ata, o encerramento da votação ");
  p1 += tituloAspas + QStringLiteral(", realizada em ") + textoData + QLatin1Char('.');
  // Start and end are told only when both exist; otherwise only a known duration is told.
  if (datas.Inicio.isValid() && datas.Fim.isValid())
    p1 += QStringLiteral(" A votação teve início em ") + DataHora(datas.Inicio) + QStringLiteral(" e foi encerrada em ") +
          DataHora(datas.Fim) + QStringLiteral(", totalizando ") + duracao + QStringLiteral(" de duração.");
  else if (duracao != QStringLiteral("—"))
    p1 += QStringLiteral(" A duração total registrada foi de ") + duracao + QLatin1Char('.');
  AdicionarParagrafo(m, p1, 2.4);

  AdicionarParagrafo(m,
                     QStringLiteral("Ao final do processo, foram registrados %1 votos. Desses, %2 foram válidos, %3 foram "
                                    "em branco e %4 foram nulos.")
                         .arg(todos)
                         .arg(validos)
                         .arg(brancos)
                         .arg(nulos),
                     2.0);
  if (datas.IdentificaEleitor)
    AdicionarParagrafo(m,
                       QStringLiteral("Como a identificação do eleitor por documento estava habilitada, constavam %1 "
                                      "eleitores cadastrados. Compareceram %2 eleitores, e %3 não compareceram.")
                           .arg(cadastrados)
                           .arg(votaram)
                           .arg(ausentes),
                       2.0);
  // With no positions the document ends here, with no tally and without the closing sentence.
  if (cargos.empty()) {
    AdicionarParagrafo(m,
                       QStringLiteral("Não havia cargos cadastrados nesta votação, de modo que não há vencedores a "
                                      "registrar."),
                       2.0);
    return doc;
  }
  // The tally is run once, only after positions are known to exist, and every position's table is
  // read from it.
  const TApuracao apuracao = ApuracaoDaAta(idVotacao, ponderado);
  // Weighted shares beside plain counts: the minutes say which figure counts what, and the weights used.
  const bool pesosAplicados = apuracao.IdentificaEleitor() && apuracao.Escolhas().pesos;
  if (pesosAplicados) {
    AdicionarParagrafo(m,
                       QStringLiteral("Pesos dos Grupos Aplicados: na apuração por cargo, cada voto vale o peso do grupo "
                                      "do eleitor (") +
                           TextoPesosDosGrupos(idVotacao) +
                           QStringLiteral("). Os números de votos registrados nesta ata são contagens simples, sem "
                                          "pesos; os percentuais dos vencedores consideram os pesos."),
                       2.0);
    AdicionarParagrafo(m,
                       QStringLiteral("Segundo a apuração dos votos válidos, com os pesos dos grupos, o resultado por "
                                      "cargo ficou assim:"),
                       1.6);
  } else {
    AdicionarParagrafo(m, QStringLiteral("Segundo a apuração dos votos válidos, o resultado por cargo ficou assim:"), 1.6);
  }
  for (const TCargoAta& c : cargos) {
    const TParametros pc{{QStringLiteral("id"), c.id_cargo}};
    // The competitors are counted directly in the table, so the count includes competitors who got
    // no votes.
    const qint64 concorrentes = ConsultarContagem(QStringLiteral("SELECT COUNT(1) FROM concorrente WHERE id_cargo = :id"), pc);
    QString t = QStringLiteral("No cargo \"") + TextoOuPadrao(c.nome, QStringLiteral("—")) +
                QStringLiteral("\", participaram ") + QString::number(concorrentes) + QStringLiteral(" concorrentes. ");
    const TTabelaCargo tabela = apuracao.Tabela(c.id_cargo);
    if (tabela.vencedores <= 0) {
      // A position that elects nobody on purpose: the votes cast for it (plain counts, as in the
      // paragraph of the election's votes, whatever the weights), and no winner.
      const TParametros pt{{QStringLiteral("id"), idVotacao}, {QStringLiteral("cargo"), c.id_cargo}};
      // Counts one vote type for this position; only the three fixed type literals below are ever
      // put into the SQL.
      auto contar = [&](const char* tipo) {
        return ConsultarContagem(QStringLiteral("SELECT COUNT(1) FROM voto WHERE id_votacao = :id AND id_cargo = :cargo "
                                                "AND tipo_voto = '%1'")
                                     .arg(QLatin1String(tipo)),
                                 pt);
      };
      const qint64 validosCargo = contar("valido"), brancosCargo = contar("branco"), nulosCargo = contar("nulo");
      // PluralSimples picks the singular only for 1: 1 gives "1 voto válido", 0 gives "0 votos
      // válidos".
      t += QStringLiteral("Este cargo não elege concorrentes: registrou %1 %2, %3 em branco e %4 %5, e nenhum vencedor "
                          "é declarado.")
               .arg(validosCargo)
               .arg(PluralSimples(validosCargo, QStringLiteral("voto válido"), QStringLiteral("votos válidos")))
               .arg(brancosCargo)
               .arg(nulosCargo)
               .arg(PluralSimples(nulosCargo, QStringLiteral("nulo"), QStringLiteral("nulos")));
    } else {
      const std::vector<TVencedorAta> marcados = CarregarVencedoresCargo(apuracao, c.id_cargo);
      QString vencedores;
      // The checks run in order: no competitors first, then no marked winners or no valid votes;
      // only then are names listed.
      if (concorrentes == 0)
        vencedores = QStringLiteral("os vencedores foram: não foi possível apurar vencedores (sem concorrentes "
                                    "cadastrados).");
      else if (marcados.empty() || tabela.SemVotosValidos())
        vencedores = QStringLiteral("os vencedores foram: não foi possível apurar vencedores (sem votos válidos).");
      else
        // A tie that marks more than the places is told as such, never as more winners than places.
        vencedores = TextoVencedoresComEmpate(marcados, tabela.empate);
      t += QStringLiteral("Segundo a apuração, ") + vencedores;
    }
    // The winners list ends without a period while the other texts already end with one, so a
    // period is added only when it is missing.
    if (!t.endsWith(QLatin1Char('.'))) t += QLatin1Char('.');
    AdicionarParagrafo(m, t, 1.2);
  }
  // The closing sentence is written with no spacing after it, since it is the last paragraph.
  AdicionarParagrafo(m,
                     QStringLiteral("Nada mais havendo a registrar, esta ata é emitida para fins de comprovação e "
                                    "arquivamento."),
                     0);
  return doc;
}
