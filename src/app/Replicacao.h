#pragma once

#include <QString>
#include <QStringList>

struct ConnectionProfile;

/// Copies fiscal rules and their reference rows from the main database into a branch
/// database, through the branch database's own procedures (REPLIC_ESTSTR, REPLIC_GERUFE, ...).
///
/// The branch database is reached by the connection named after its alias ("Quarvel_01"),
/// configured only when the connection profile names its server; the main form's switch
/// ReplicacaoAtiva is never on, so no replication takes place. The members keep their gates: without the branch
/// connection, or with EstPar.REPLICA_REGRAS other than "1" for the rule members, they return
/// without doing anything and without a message.
namespace Replicacao {
/// Wires the branch connections whose aliases the connection profile's file names:
/// [Quarvel_01] "Servidor" (user SYSDBA, the profile's alternative password) and [Quarvel_02]
/// "Servidor" (user SYSDBA, its own "Senha"). Nothing is opened here: the members open a
/// branch on first use. The data module calls it when it is made.
void ConfiguraFiliais(const ConnectionProfile &perfil);
/// Closes and forgets the branch connections (the data module's end).
void DesligaFiliais();

/// The branch connection of the alias is configured (a named connection of that name).
bool AliasExiste(const QString &alias);
/// EstPar's switch ("REPLICA_REGRAS" or "REPLICA_PRECOS") is "1".
bool ChaveAtiva(const QString &campo);

/// A substitution rule (code, operation type).
void ReplicSTR(const QString &codStr, const QString &tipStr);
/// A state row of a substitution rule with what it points to, in one branch transaction;
/// an error rolls it back silently.
void ReplicaUFE(const QString &sigUfe, const QString &codStr, const QString &tipStr);
void ReplicaIPI(const QString &codIpi, const QString &tipIpi);
void ReplicaICM(const QString &codIcm, const QString &tipIcm);
void ReplicaGerUfe(const QString &sigUfe);

/// The main form's switch ReplicacaoAtiva: it guards the rule members below and the direct
/// copies that the IPI-rule and fiscal-text forms make into the branch databases. Off.
bool Ativa();

/// What the substitution-rule form calls after saving a rule or one of its state rows:
/// the members above when the main form's ReplicacaoAtiva is on, nothing otherwise.
void AposGravarRegra(const QString &codStr, const QString &tipStr);
void AposGravarEstadoRegra(const QString &sigUfe, const QString &codStr, const QString &tipStr);

/// How many members ran since the start (for tests) and how many procedures they called.
int membrosChamados();
int procedimentosExecutados();
}
