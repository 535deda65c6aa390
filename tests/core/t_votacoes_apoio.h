/*
 * Gives each election, position and candidate test its own database module. SetUp makes a new
 * TDtm, points the global Dtm at it and creates its data, and TearDown deletes it and clears Dtm,
 * so code under test that reaches the database through Dtm sees only this test's rows. The
 * Novo…Direto helpers write rows with plain SQL, past the application's own checks. Each returns
 * the id that the module's query reports right after its INSERT. Valor and Int read a single value
 * back.
 */
#pragma once
// Fixture of the election, position and candidate tests: a fresh encrypted database in a private data
// folder, recorded dialogs, and small helpers that write and read rows directly.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

#include "core/udat.h"
#include "support/apoio.h"

class BancoVotacoes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data folder is prepared before DataModuleCreate runs, so the module opens its database
    // inside this test's folder.
    apoio::NovoXdgData();
    d = new TDtm;
    // Code under test finds the module through the global Dtm, so it must point at this instance
    // before any helper or emission runs.
    Dtm = d;
    d->DataModuleCreate();
    // Clears the dialog lines recorded by earlier tests, so counts of shown boxes start at zero.
    dialogos.d.linhas.clear();
  }
  void TearDown() override {
    delete d;
    // Cleared after the delete so that no later code reaches a freed module through the global.
    Dtm = nullptr;
  }

  // One value of the first row of a query (NULL as an invalid QVariant).
  QVariant Valor(const QString& sql, const TParametros& p = {}) {
    d->P(sql, p);
    // A query that returns no row gives an invalid QVariant, not an error; only column 0 of the
    // first row is read.
    QVariant v = d->Query.Eof() ? QVariant() : d->Query.Field(0).Valor();
    // Closed before returning so that the next P or E call starts on a closed query.
    d->Query.Close();
    return v;
  }
  // An invalid QVariant converts to 0, so a missing row or a NULL reads as 0.
  qint64 Int(const QString& sql, const TParametros& p = {}) { return Valor(sql, p).toLongLong(); }

  qint64 NovaVotacaoDireta(const QString& titulo, int status = 0, const QString& fim = QString(),
                           const QString& prevista = QStringLiteral("2025-05-10")) {
    // The counter is shared by every call in the process. Two elections titled "X" get uuids
    // "uuid-X-1" and "uuid-X-2", so repeated titles never clash on the uuid.
    static int n = 0;
    // An empty fim is stored as NULL, not as an empty string.
    d->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, data_prevista, data_fim_real, cor) "
                        "VALUES (:u, :t, :s, :p, :f, :c)"),
         {{QStringLiteral("u"), QStringLiteral("uuid-%1-%2").arg(titulo).arg(++n)},
          {QStringLiteral("t"), titulo},
          {QStringLiteral("s"), status},
          {QStringLiteral("p"), prevista},
          {QStringLiteral("f"), fim.isEmpty() ? QVariant() : QVariant(fim)},
          {QStringLiteral("c"), 0x112233}});
    // Read right after E, before any other statement, so it is the id of this INSERT.
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoCargoDireto(qint64 votacao, const QString& nome, int digitos = 2, int ordem = 1,
                         const QByteArray& som = QByteArray()) {
    // qtde_win, qtde_votos and repetir are fixed at 1, 1 and 0; an empty som is stored as NULL.
    d->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                        "repetir, som) VALUES (:v, :n, :d, 1, 1, :o, 0, :s)"),
         {{QStringLiteral("v"), votacao},
          {QStringLiteral("n"), nome},
          {QStringLiteral("d"), digitos},
          {QStringLiteral("o"), ordem},
          {QStringLiteral("s"), som.isEmpty() ? QVariant() : QVariant(som)}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoConcorrenteDireto(qint64 cargo, const QString& nome, const QString& numero,
                               const QByteArray& foto = QByteArray(), const QByteArray& som = QByteArray()) {
    // The legend is built from the name, e.g. "legenda de Ana"; empty foto or som bytes become
    // NULL.
    d->E(QStringLiteral("INSERT INTO concorrente (id_cargo, nome, numero, legenda, foto, som) "
                        "VALUES (:c, :n, :num, :l, :f, :s)"),
         {{QStringLiteral("c"), cargo},
          {QStringLiteral("n"), nome},
          {QStringLiteral("num"), numero},
          {QStringLiteral("l"), QStringLiteral("legenda de ") + nome},
          {QStringLiteral("f"), foto.isEmpty() ? QVariant() : QVariant(foto)},
          {QStringLiteral("s"), som.isEmpty() ? QVariant() : QVariant(som)}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoGrupoDireto(qint64 votacao, const QString& nome, int peso = 1) {
    d->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, :p)"),
         {{QStringLiteral("v"), votacao}, {QStringLiteral("n"), nome}, {QStringLiteral("p"), peso}});
    return d->Query.UltimoIdInserido();
  }
  qint64 NovoEleitorDireto(qint64 votacao, qint64 grupo, const QString& nome, const QString& doc, int votou = 1) {
    // votou defaults to 1, so a voter counts as having voted unless 0 is passed.
    d->E(QStringLiteral("INSERT INTO eleitor (id_votacao, id_grupo, nome, documento, votou) VALUES (:v, :g, :n, :d, :o)"),
         {{QStringLiteral("v"), votacao},
          {QStringLiteral("g"), grupo},
          {QStringLiteral("n"), nome},
          {QStringLiteral("d"), doc},
          {QStringLiteral("o"), votou}});
    return d->Query.UltimoIdInserido();
  }
  void NovoVotoDireto(qint64 votacao, qint64 grupo, qint64 cargo, qint64 concorrente) {
    // Every vote is written in slot 1 as a valid vote; unlike the other helpers, this one returns
    // no id.
    d->E(QStringLiteral("INSERT INTO voto (id_votacao, id_grupo, id_cargo, id_concorrente, ordem_slot, tipo_voto) "
                        "VALUES (:v, :g, :c, :o, 1, 'valido')"),
         {{QStringLiteral("v"), votacao},
          {QStringLiteral("g"), grupo},
          {QStringLiteral("c"), cargo},
          {QStringLiteral("o"), concorrente}});
  }
  void NovoLogDireto(qint64 origem) {
    // Only id_origem varies; the event and detail texts are fixed.
    d->E(QStringLiteral("INSERT INTO log_local (id_origem, evento_tecnico, detalhe_humano) VALUES (:o, 'teste', 'Teste')"),
         {{QStringLiteral("o"), origem}});
  }

  // Records each dialog the code under test shows, as lines with a kind and texts.
  apoio::DialogosNoTeste dialogos;
  TDtm* d = nullptr;
};
