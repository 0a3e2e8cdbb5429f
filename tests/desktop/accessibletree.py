# What the accessibility-bus readers share: every node under a node, in the
# order a screen reader meets them.


def walk(node, depth=0):
    if node is None or depth > 30:
        return
    yield node
    for i in range(node.get_child_count()):
        yield from walk(node.get_child_at_index(i), depth + 1)
