import { MatchHistory } from '../history';
import { buildGraph } from './pairing-graph';

describe('pairing graph', () => {
  // a beat b and c beat d: a and c lead with 1 point.
  const history = new MatchHistory(
    ['a', 'c', 'b', 'd'],
    [
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    [[0, 0]],
  );
  const graph = buildGraph(history);

  it('keeps the pairs that have not met, rated and sorted', () => {
    const ratings = (id: string) =>
      graph.findNodeById(id).connections.map((c) => [c.node.id, c.rating]);
    // Gap plus standings distance over 4; a-d touches both the top and the bottom score: +0.5 - 0.5.
    expect(ratings('a')).toEqual([
      ['c', 0.25],
      ['d', 1.75],
    ]);
    expect(ratings('b')).toEqual([
      ['d', 0.25],
      ['c', 1.25],
    ]);
  });

  it('lays the nodes on a circle and lists each pair once', () => {
    const { nodes, edges } = graph.getSigmaData(['a', 'c', 'b', 'd']);
    expect(nodes[0]).toEqual({ id: 'a', label: 'a', size: 24, x: 100, y: 0, color: '#e16f3d' });
    expect(nodes[1]?.x).toBeCloseTo(0);
    expect(nodes[1]?.y).toBeCloseTo(100);
    expect(edges.map((e) => [e.source, e.target])).toEqual([
      ['a', 'c'],
      ['a', 'd'],
      ['c', 'b'],
      ['b', 'd'],
    ]);
    expect(edges[0]).toEqual({
      id: 'a',
      label: 'Rating: 0.25',
      source: 'a',
      target: 'c',
      color: '#d6d6d6',
      size: 3,
    });
  });

  it('draws no edge to an entry left out of the list', () => {
    // The view needs both ends of an edge among its nodes.
    const { nodes, edges } = graph.getSigmaData(['b', 'c']);
    expect(nodes.map((n) => n.id)).toEqual(['b', 'c']);
    expect(edges.map((e) => [e.source, e.target])).toEqual([['b', 'c']]);
  });

  it('refuses an unknown id', () => {
    expect(() => graph.findNodeById('x')).toThrow(
      '[Graph] findNodeById called with id x but no node with this id was found',
    );
  });
});
