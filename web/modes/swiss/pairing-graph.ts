import type { EntryId } from '../core';
import type { MatchHistory } from '../history';

export interface GraphConnection {
  node: GraphNode;
  rating: number;
}

export interface GraphNode {
  id: EntryId;
  index: number;
  /** Every entry this one may still meet, best rated first. */
  connections: GraphConnection[];
  rating: number;
}

export interface SigmaNode {
  id: EntryId;
  label: string;
  size: number;
  x: number;
  y: number;
  color: string;
}

export interface SigmaEdge {
  id: EntryId;
  label: string;
  source: EntryId;
  target: EntryId;
  color: string;
  size: number;
}

export interface SigmaData {
  nodes: SigmaNode[];
  edges: SigmaEdge[];
}

/** Who may still meet whom, as shown by the swiss debug view. */
export class Graph {
  readonly nodes: GraphNode[];
  private readonly byId: Map<EntryId, GraphNode>;

  constructor(ids: readonly EntryId[]) {
    this.nodes = ids.map((id, index) => ({ id, index, connections: [], rating: 0 }));
    this.byId = new Map(this.nodes.map((node) => [node.id, node]));
    for (const node of this.nodes) {
      node.connections = this.nodes
        .filter((other) => other !== node)
        .map((other) => ({ node: other, rating: 0 }));
    }
  }

  findNodeById(id: EntryId): GraphNode {
    const node = this.byId.get(id);
    if (!node) {
      throw new Error(
        `[Graph] findNodeById called with id ${id} but no node with this id was found`,
      );
    }
    return node;
  }

  disconnect(a: EntryId, b: EntryId): void {
    const nodeA = this.findNodeById(a);
    const nodeB = this.findNodeById(b);
    nodeA.connections = nodeA.connections.filter((c) => c.node !== nodeB);
    nodeB.connections = nodeB.connections.filter((c) => c.node !== nodeA);
  }

  /** Nodes on a circle in the given order; each remaining pair once, from the earlier listed node. */
  getSigmaData(entryIds: readonly EntryId[]): SigmaData {
    const count = entryIds.length;
    const listedAt = new Map(entryIds.map((id, r) => [id, r]));
    const nodes: SigmaNode[] = [];
    const edges: SigmaEdge[] = [];
    entryIds.forEach((id, r) => {
      const angle = (2 * Math.PI * r) / count;
      nodes.push({
        id,
        label: id,
        size: 24,
        x: 100 * Math.cos(angle),
        y: 100 * Math.sin(angle),
        color: '#e16f3d',
      });
      for (const connection of this.findNodeById(id).connections) {
        const target = connection.node.id;
        if ((listedAt.get(target) ?? -1) <= r) continue;
        edges.push({
          id,
          label: `Rating: ${connection.rating}`,
          source: id,
          target,
          color: '#d6d6d6',
          size: 3,
        });
      }
    });
    return { nodes, edges };
  }
}

/** The pairs that have not met as opponents, rated for the debug view. */
export function buildGraph(history: MatchHistory): Graph {
  const graph = new Graph(history.standings);
  const known = new Set(history.standings);
  for (const round of history.previousRounds) {
    for (const match of round) {
      const [a, b] = match;
      if (match.length !== 2 || typeof a !== 'string' || typeof b !== 'string') continue;
      if (known.has(a) && known.has(b)) graph.disconnect(a, b);
    }
  }
  updateGraphRatings(graph, history);
  return graph;
}

/**
 * Score gap plus standings distance; pairs that reach the top or bottom score with different points are
 * rated up or down by half a point.
 */
export function updateGraphRatings(graph: Graph, history: MatchHistory): void {
  const standings = history.standings;
  const count = standings.length;
  const points = (id: EntryId | undefined) =>
    id === undefined ? 0 : (history.points.get(id) ?? 0);
  const top = points(standings[0]);
  const bottom = points(standings[count - 1]);
  for (const node of graph.nodes) {
    const pa = points(node.id);
    for (const connection of node.connections) {
      const pb = points(connection.node.id);
      let rating = Math.abs(pa - pb) + Math.abs(node.index - connection.node.index) / count;
      if (pa !== pb && (pa === top || pb === top)) rating += 0.5;
      if (pa !== pb && (pa === bottom || pb === bottom)) rating -= 0.5;
      connection.rating = rating === 0 ? 0.0001 : rating;
    }
    node.connections.sort((x, y) => x.rating - y.rating);
  }
}
