#pragma once

#include <QString>

#include <optional>

/// Holds a name that no other claim in the process has, so that two writers never share a file.
class t_nameClaim {
public:
    /// Only claims for the same kind of file compete.
    explicit t_nameClaim(QString kind) : _kind(std::move(kind)) {}
    ~t_nameClaim();
    t_nameClaim(const t_nameClaim&) = delete;
    t_nameClaim& operator=(const t_nameClaim&) = delete;

    /// Takes the name in place of the one held so far. False, and no change, when another has it.
    bool take(const QString& name);
    /// Takes and gives the first that can be had of the name itself, name_2, name_3 and so on.
    QString takeNumbered(const QString& name);

private:
    const QString _kind;
    std::optional<QString> _name;
};
