// Names in Portuguese order: the grid's key order (stable, both directions, mixed columns), the
// collation every connection has, and the statement prepared once for batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/udat.h"
#include "core/usys.h"
#include "t_votacoes_apoio.h"

namespace {

std::vector<TChaveGrade> Chaves(const QStringList& textos, int tag = 3, int coluna = 0) {
  std::vector<TChaveGrade> k;
  for (const QString& t : textos) k.push_back(ChaveGrade(t, tag, coluna));
  return k;
}

QStringList NaOrdem(const QStringList& textos, const std::vector<int>& ordem) {
  QStringList r;
  for (int i : ordem) r << textos[i];
  return r;
}

TEST(OrdemDasChaves, NomesPortuguesesEstavelNosDoisSentidos) {
  const QStringList nomes{"Zélia", "álvaro", "Ana", "Élida", "ana", "Bruno", "ÁLVARO", "élida", "Çarol", "Carlos"};
  const auto ordem = OrdemDasChaves(Chaves(nomes), true);
  EXPECT_EQ(NaOrdem(nomes, ordem),
            (QStringList{"álvaro", "ÁLVARO", "Ana", "ana", "Bruno", "Carlos", "Çarol", "Élida", "élida", "Zélia"}));
  const auto inversa = OrdemDasChaves(Chaves(nomes), false);
  EXPECT_EQ(NaOrdem(nomes, inversa),
            (QStringList{"Zélia", "Élida", "élida", "Çarol", "Carlos", "Bruno", "Ana", "ana", "álvaro", "ÁLVARO"}))
      << "equal names keep their order in descending order too";
}

TEST(OrdemDasChaves, IgualAUmaOrdenacaoEstavelEmMuitasLinhas) {
  // Many rows with few distinct keys: the result is what a stable sort of the same comparison gives.
  std::mt19937 gerador(7);
  QStringList textos;
  for (int i = 0; i < 5000; ++i) textos << QStringLiteral("nome %1").arg(gerador() % 40);
  const auto chaves = Chaves(textos);
  for (bool asc : {true, false}) {
    std::vector<int> esperado(textos.size());
    for (int i = 0; i < textos.size(); ++i) esperado[i] = i;
    std::stable_sort(esperado.begin(), esperado.end(), [&](int a, int b) {
      const int c = CompararChavesGrade(chaves[a], chaves[b]);
      return asc ? c < 0 : c > 0;
    });
    EXPECT_EQ(OrdemDasChaves(chaves, asc), esperado) << (asc ? "asc" : "desc");
  }
}

TEST(OrdemDasChaves, ColunaMistaDaUmaPermutacao) {
  // Numbers and texts in one column do not make a strict order: the result is still every row once.
  const QStringList textos{"10", "9", "1a", "—", "", "02/03/2025", "b", "9", "1a", "-3"};
  for (bool asc : {true, false}) {
    std::vector<int> ordem = OrdemDasChaves(Chaves(textos), asc);
    std::sort(ordem.begin(), ordem.end());
    for (int i = 0; i < textos.size(); ++i) EXPECT_EQ(ordem[i], i);
  }
  EXPECT_TRUE(OrdemDasChaves({}, true).empty());
}

class Colacao : public BancoVotacoes {};

TEST_F(Colacao, OrderByNaConexaoEComandoPreparado) {
  const qint64 v = NovaVotacaoDireta(QStringLiteral("E"));
  TComando ins(&d->conec, QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"));
  const int iv = ins.Indice(QStringLiteral("v")), in = ins.Indice(QStringLiteral(":n"));
  ins.Vincular(iv, v);
  for (const char* n : {"Zélia", "élida", "Ana", "ana", "Álvaro", "Élida"}) {
    ins.Vincular(in, QString::fromUtf8(n));
    ins.Executar();
    EXPECT_EQ(ins.LinhasAfetadas(), 1);
    EXPECT_GT(ins.UltimoIdInserido(), 0);
  }
  d->P(QStringLiteral("SELECT nome FROM grupo ORDER BY nome COLLATE PTBR, id_grupo"));
  QStringList nomes;
  while (!d->Query.Eof()) {
    nomes << d->Query.Field(0).AsString();
    d->Query.Next();
  }
  d->Query.Close();
  EXPECT_EQ(nomes, (QStringList{"Álvaro", "Ana", "ana", "Élida", "élida", "Zélia"}));
  // The collation keeps one strict order: names equal to it are told apart by their code units.
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(DISTINCT nome COLLATE PTBR) FROM grupo")), 6);

  EXPECT_THROW(ins.Indice(QStringLiteral("nada")), ErroBanco);
  EXPECT_THROW(TComando(&d->conec, QStringLiteral("SELECT 1; SELECT 2")), ErroBanco);
  EXPECT_THROW(TComando(&d->conec, QStringLiteral("SELEC 1")), ErroBanco);
  // A failed run leaves the statement usable.
  ins.Vincular(iv, QVariant());
  EXPECT_THROW(ins.Executar(), ErroBanco) << "NOT NULL";
  ins.Vincular(iv, v);
  ins.Vincular(in, QStringLiteral("Bia"));
  ins.Executar();
  EXPECT_EQ(Int(QStringLiteral("SELECT COUNT(*) FROM grupo")), 7);
}

}  // namespace
