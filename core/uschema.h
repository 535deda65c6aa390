#pragma once
// The election database's schema: the create statements of the current version, the version kept
// in cv_meta, the check made at every start and the migration of older databases. Everything runs
// on Dtm's shared query and transaction.
#include <QString>

inline constexpr int kVersaoSchema = 103;

// The thirteen statements that create the current schema, in their order (each only creates what
// is missing).
extern const char* const kComandosSchema[13];

bool TabelaExiste(const QString& tabela);
bool ColunaExiste(const QString& tabela, const QString& coluna);  // column name compared ignoring case
void CriarTabelaMeta();
int LerVersaoSchema();
void GravarVersaoSchema(int versao);  // no commit
void MigrarSchemaVotacao();
// Run once per start after the key is applied: a newer database ends the program, an unknown
// version raises, older layouts are migrated.
void VerificarSchema();
