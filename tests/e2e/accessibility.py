"""The accessibility bus as assistive technologies read it (AT-SPI, through
pyatspi): a program's accessible tree, the nodes picked out of it, and
actions done on its nodes.

pyatspi belongs to the system's Python, which may not be the one the tests
run in: the tests call this file as a program, with `tree PID` to print the
tree of the program with that process id as JSON, or with
`do PID ROLE NAME ACTION` to do an action of the first node of that role
and name."""

import json
import os
import subprocess
import sys

SYSTEM_PYTHON = "/usr/bin/python3"


def _node(accessible):
    relations = {}
    for relation in accessible.getRelationSet():
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        relations[relation.getRelationType().value_nick] = [
            {"role": target.getRoleName(), "name": target.name} for target in targets]
    try:
        action = accessible.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    states = sorted(state.value_nick for state in accessible.getState().getStates())
    children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    return {"role": accessible.getRoleName(), "name": accessible.name, "relations": relations,
            "actions": actions, "states": states, "children": [_node(child) for child in children if child]}


def _application(pyatspi, pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.get_process_id() == pid:
            return application
    raise SystemExit(f"no application of process {pid} on the accessibility bus")


def _find(pyatspi, accessible, role, name):
    return pyatspi.findDescendant(accessible, lambda node: node.getRoleName() == role and node.name == name)


def _main(argv):
    import pyatspi

    command, pid = argv[0], int(argv[1])
    application = _application(pyatspi, pid)
    if command == "tree":
        print(json.dumps(_node(application)))
    elif command == "do":
        role, name, action_name = argv[2:5]
        node = _find(pyatspi, application, role, name)
        if node is None:
            raise SystemExit(f"no {role} named {name!r}")
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if action_name not in names:
            raise SystemExit(f"the {role} {name!r} has no action {action_name!r}, only {names}")
        action.doAction(names.index(action_name))
    else:
        raise SystemExit(f"unknown command {command!r}")


def _python():
    """An interpreter that has pyatspi: this one, else the system's."""
    found = subprocess.run([sys.executable, "-c", "import pyatspi"], capture_output=True, timeout=30)
    return sys.executable if found.returncode == 0 else SYSTEM_PYTHON


def _call(*args):
    result = subprocess.run([_python(), os.path.abspath(__file__), *map(str, args)], capture_output=True,
                            text=True, timeout=60)
    if result.returncode != 0:
        raise RuntimeError(f"accessibility {' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


def accessible_tree(pid):
    """The accessible tree of the program with that process id: nested dicts
    of role, name, relations (type: [{role, name}]), actions, states and
    children."""
    return json.loads(_call("tree", pid))


def do_action(pid, role, name, action):
    """Does an action (such as "Press") of the program's first node of that
    role and name."""
    _call("do", pid, role, name, action)


def only(nodes, what):
    """The single node of nodes; what names them in the failure where there
    is not one."""
    if len(nodes) != 1:
        raise AssertionError(f"{len(nodes)} {what}, not one")
    return nodes[0]


def children_of_role(node, role):
    return [child for child in node["children"] if child["role"] == role]


if __name__ == "__main__":
    _main(sys.argv[1:])
