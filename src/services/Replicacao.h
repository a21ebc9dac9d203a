#pragma once

#include <QString>
#include <QStringList>

struct ConnectionProfile;

/// Copies fiscal rules and their reference rows, prices and products from the main database
/// into a branch database, through the branch database's own procedures (REPLIC_ESTSTR,
/// REPLIC_GERUFE, ...; db/schema gives every database of the suite the branch side).
///
/// The branch database is reached by the connection named after its alias ("Quarvel_01"),
/// configured only when the connection profile names its server. The main form's switch
/// ReplicacaoAtiva guards what the substitution-rule form replicates after a save; it is
/// never on. The members keep their gates: without the branch connection, or with
/// EstPar.REPLICA_REGRAS (rules) or REPLICA_PRECOS (prices) other than "1", they return
/// without doing anything and without a message. A member that copies several rows does so in
/// one branch transaction: all of them or none.
namespace Replicacao {
/// A product's key.
struct Produto
{
    QString CodClp, CodGru, CodSub, CodPro;
};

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

// Rules (gate: REPLICA_REGRAS and the branch). Errors reach the caller, nothing written.

/// A substitution rule (code, operation type).
void ReplicSTR(const QString &codStr, const QString &tipStr);
/// A state row of a substitution rule with what it points to (state, fiscal text, goods type,
/// client type, the rule, its IPI and ICMS rules), in one branch transaction. A failure rolls
/// it back and says "Regras não replicadas".
void ReplicaUFE(const QString &sigUfe, const QString &codStr, const QString &tipStr);
/// An IPI rule with its fiscal text and its NCM row.
void ReplicaIPI(const QString &codIpi, const QString &tipIpi);
/// A fiscal text (the direct copy the fiscal-text window makes after a save).
void ReplicaTextoFiscal(const QString &codTxf);
/// An ICMS rule (its first row by key) with its origin and tax-situation rows.
void ReplicaICM(const QString &codIcm, const QString &tipIcm);

// Reference rows (gate: the branch). Errors reach the caller, except where said.

void ReplicaCategoria(int codCat);
void ReplicaUnidade(const QString &codUnd);
void ReplicaMarcas(int codMrc);
void ReplicaGrupo(const QString &codGru);
void ReplicaSubGrupo(const QString &codGru, const QString &codSub);
/// An error is shown with the engine's own text.
void ReplicaTipoItem(int codTip);
void ReplicaTipoEmbalagem(const QString &codEmb);
void ReplicaEstEmb(const QString &codEmb);
/// Every barcode of the product, each after its packaging.
void ReplicaEstBar(const Produto &produto);
/// An error is shown with the engine's own text.
void ReplicaGerUfe(const QString &sigUfe);

/// The product's prices in the company (gate: REPLICA_PRECOS and the branch). An error is shown
/// with the engine's own text.
void ReplicaEstIte(int codEmp, const Produto &produto);

/// The product's fiscal rules written over the branch's copy of the product, in one branch
/// transaction. A failure (a branch that cannot be reached included) rolls it back and says
/// "Regras não replicadas". False then.
bool AtualizaRegras(const Produto &produto);
/// The product with everything it points to (category, units, brand, item type, group,
/// subgroup, the ICMS, IPI and substitution rules of both directions as their gates allow),
/// then its barcodes, in one branch transaction. A failure (a branch that cannot be reached
/// included) rolls it back and says "Produto Não Replicado". False then.
bool ReplicaProduto(const Produto &produto);

/// Whether rules may be copied between the two databases (connection names; empty or the
/// main connection's name: the main database): true when company 1 has the same state in
/// both, otherwise only when both say ATU_REGRAS_DBS "Sim".
bool AtuIPI_ICMS_ST(const QString &base1, const QString &base2);

/// The main form's switch ReplicacaoAtiva: it guards the rule members below and the direct
/// copies that the IPI-rule and fiscal-text forms make into the branch databases. Off.
bool Ativa();
/// The main form hands its switch here when it is made, and null when it goes.
void DefineInterruptor(const bool *chave);

/// What the substitution-rule form calls after saving a rule or one of its state rows:
/// the members above when the main form's ReplicacaoAtiva is on, nothing otherwise.
void AposGravarRegra(const QString &codStr, const QString &tipStr);
void AposGravarEstadoRegra(const QString &sigUfe, const QString &codStr, const QString &tipStr);

/// How many members ran since the start (for tests) and how many procedures they called.
int membrosChamados();
int procedimentosExecutados();
}
