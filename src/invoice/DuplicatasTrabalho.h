#pragma once

#include <QString>

#include "lists/FiltroEmpresa.h"

/// The filters of a duplicata selection, as typed. Blank fields are not used.
struct FiltroDuplicatas
{
    QString numRes1, numRes2, nroNfs1, nroNfs2;
    QString codEmp, codCli, codVen, codBan;
    QString dteFat1, dteFat2; ///< dd/MM/yyyy; a text without digits is not used
    QString totFat1, totFat2; ///< amounts as typed ("1.234,56"); 0 is not used
    enum Status { NaoCanceladas, Canceladas, StatusTodos } status = NaoCanceladas;
    enum Tipo { Recebidas, NaoRecebidas, TipoTodos } tipo = NaoRecebidas;
};

/// The statements of the duplicata print (TfmManLn5): its work rows in FatDup.
namespace DuplicatasTrabalho {
/// Registers a new opening of the duplicata print under its work key (GeraSeqArq) and removes
/// the work rows of openings that ended. Answers the key.
QString abre(int codUsu);
/// Removes this opening's rows and registration, then the rows of other openings that ended.
void encerra(const QString &chave);
/// Replaces this opening's rows by the instalments that the filter selects, each marked for
/// printing, for the user of `contexto` and within its restricted company mode; every typed
/// value is a bound parameter. Answers the rows copied. Throws
/// FiltroLista::ValorInvalido for a value that does not read, DbError from the database.
int seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroDuplicatas &filtro);
/// The statement of the work list (parameter ArqDup).
QString sqlLista();
}
