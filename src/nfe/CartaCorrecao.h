#pragma once

#include <QString>
#include <QStringList>

/// The correction-letter program (cancellation and correction events of a sent NF-e), as every
/// family's follow-up runs it: the send road's follow-up list and the RMA notes' cancellation
/// take the program and its arguments from here, with the same checks.
namespace nfe {

/// Config.ini [NFE] ProgramaCartaCorrecao, else Corvela beside the client.
QString programaCartaCorrecao();

/// Its arguments: the profile (the client's first argument when not blank, else "DEFAULT@"),
/// the access key, the family tag and the user's code. Empty when the profile is not one plain
/// word, the key is not 44 digits with its check digit, the tag is not two letters or the user
/// is not above 0: nothing reaches the program's command line unchecked.
QStringList argumentosCartaCorrecao(const QString &primeiroArgumento, const QString &chaveAcesso, const QString &sigla,
                                    int codUsu);

} // namespace nfe
